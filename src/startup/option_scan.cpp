// The option scan of the original command tail, quirks included: scripts and shortcuts written
// for the original rely on how it skips, consumes and puts back characters.

#include <cstddef>

#include "startup/entry.h"

namespace projector {
namespace {

constexpr int kMaxDigits = 4;

class TailReader {
 public:
  explicit TailReader(std::string_view tail) : tail_(tail) {}
  bool atEnd() const { return pos_ >= tail_.size(); }
  // The next character, lower-case letters turned into upper case; 0 at the end.
  char peek() const {
    if (atEnd()) return 0;
    const char c = tail_[pos_];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  char next() {
    const char c = peek();
    if (!atEnd()) ++pos_;
    return c;
  }

 private:
  std::string_view tail_;
  std::size_t pos_ = 0;
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal number of one to four digits. After fewer than four digits the character that
// ends the number is consumed with it; after four the scan stops right behind them.
bool readNumber(TailReader& in, uint16_t& value) {
  if (!isDigit(in.peek())) return false;
  value = static_cast<uint16_t>(in.next() - '0');
  for (int digits = 1; digits < kMaxDigits && !in.atEnd(); ++digits) {
    const char c = in.next();
    if (!isDigit(c)) break;
    value = static_cast<uint16_t>(value * 10 + (c - '0'));
  }
  return true;
}

uint16_t percentOf(uint16_t value) {
  return value == 0 ? 1 : value;
}
uint8_t lowByte(uint16_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

ProjectorOptions scanOptions(std::string_view tail) {
  ProjectorOptions o;
  TailReader in(tail);
  while (!in.atEnd()) {
    const char letter = in.next();
    switch (letter) {
      case 'T':
      case 'P':
      case 'R':
      case 'S':
      case 'K':
      case 'H':
      case 'W':
      case 'A':
      case 'V':
        break;
      default:
        continue;
    }
    if (in.peek() != '=') continue;  // put back: it is read again as a possible switch
    in.next();
    uint16_t value = 0;
    switch (letter) {
      case 'P':
        if (in.peek() == 'P') {
          in.next();
          o.interruptiblePauses = false;
        } else if (readNumber(in, value)) {
          o.pauseTimingPercent = percentOf(value);
        }
        break;
      case 'T':
        if (readNumber(in, value)) o.frameTimingPercent = percentOf(value);
        break;
      case 'K':
        if (readNumber(in, value)) {
          if (value == 0)
            o.keyboardEnabled = false;
          else
            o.exitKey = lowByte(value);
        }
        break;
      case 'W':
        if (readNumber(in, value)) o.pauseKey = lowByte(value);
        break;
      case 'A':
        if (in.next() == '0') o.acceleratorEnabled = false;
        break;
      default: {  // R, S, H, V: one character, "1" sets the option
        if (in.next() != '1') break;
        if (letter == 'R') o.oneTimeExecution = true;
        if (letter == 'S') o.displaySequence = true;
        if (letter == 'H') o.runFromFloppy = false;
        if (letter == 'V') o.reportSettings = true;
        break;
      }
    }
  }
  return o;
}

}  // namespace projector
