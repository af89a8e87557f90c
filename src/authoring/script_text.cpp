#include "authoring/script_text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "authoring/script_assembler.h"
#include "authoring/text_lines.h"
#include "authoring/text_numbers.h"
#include "script/enabled_keys.h"
#include "script/opcodes.h"
#include "script/record_args.h"

namespace projector::authoring {
namespace {

using script_record::kHeaderBytes;
using script_record::kOpcodeOffset;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& message) {
  throw Failure(message);
}

const std::map<std::string, Cmp> kComparisons = {{"=", Cmp::Eq},  {"==", Cmp::Eq}, {"<=", Cmp::Le},
                                                 {"<", Cmp::Lt},  {">=", Cmp::Ge}, {">", Cmp::Gt},
                                                 {"<>", Cmp::Ne}, {"!=", Cmp::Ne}};

std::string comparisonText(uint8_t code) {
  switch (static_cast<Cmp>(code)) {
    case Cmp::Eq:
      return "=";
    case Cmp::Le:
      return "<=";
    case Cmp::Lt:
      return "<";
    case Cmp::Ge:
      return ">=";
    case Cmp::Gt:
      return ">";
    case Cmp::Ne:
      return "<>";
  }
  return "";
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

struct Token {
  std::string text;
  bool quoted = false;
};

std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) fail("a quoted text has no closing quote");
      tokens.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
      i = end + 1;
      continue;
    }
    // Comparison and arithmetic signs stand alone even when written without blanks.
    static const std::string kSigns = "=<>!+-";
    std::string word;
    if (kSigns.find(line[i]) != std::string::npos &&
        !(line[i] == '-' && i + 1 < line.size() &&
          std::isdigit(static_cast<unsigned char>(line[i + 1])) && !tokens.empty() &&
          tokens.back().text != "V")) {
      while (i < line.size() && kSigns.find(line[i]) != std::string::npos && word.size() < 2)
        word.push_back(line[i++]);
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
             line[i] != '"' && std::string("=<>!+").find(line[i]) == std::string::npos)
        word.push_back(line[i++]);
    }
    tokens.push_back({word, false});
  }
  return tokens;
}

long numberIn(const std::string& t, const std::string& what, long low, long high) {
  const auto v = numberOfText(t);
  if (!v || *v < low || *v > high)
    fail(what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not '" + t + "'");
  return *v;
}

// The highest variable number a text names: a LET code, twice the number, must fit a byte.
constexpr int kHighestVariableText = 127;

// A variable: V5 (or plain 5 where only a variable can stand).
std::optional<uint8_t> variableOf(const std::string& t, bool plainAllowed) {
  std::string s = upper(t);
  if (!s.empty() && s[0] == 'V')
    s = s.substr(1);
  else if (!plainAllowed)
    return std::nullopt;
  const auto v = numberOfText(s);
  if (!v || *v < 0 || *v > kHighestVariableText) return std::nullopt;
  return static_cast<uint8_t>(*v);
}

class Compiler {
 public:
  void line(int number, std::vector<Token> tokens) {
    lineNumber_ = number;
    tokens_ = std::move(tokens);
    at_ = 0;
    if (tokens_.empty()) return;
    // "name:" labels the next record.
    if (!tokens_[0].quoted && tokens_[0].text.size() > 1 && tokens_[0].text.back() == ':') {
      std::string name = tokens_[0].text.substr(0, tokens_[0].text.size() - 1);
      if (labels_.count(name)) fail("the label '" + name + "' is defined twice");
      labels_[name] = number;
      s_.label(name);
      ++at_;
      if (at_ == tokens_.size()) return;
    }
    const std::string command = upper(next("a command").text);
    if (command == "NOP")
      s_.nop();
    else if (command == "END")
      s_.end();
    else if (command == "LOAD")
      s_.load(quoted("a file name"));
    else if (command == "CHAIN")
      s_.chain(quoted("a file name"));
    else if (command == "PRELOAD")
      s_.preload(quoted("a file name"));
    else if (command == "RANGE")
      s_.range(quoted("a label"));
    else if (command == "PLAY")
      s_.play();
    else if (command == "RESTORE")
      s_.restore();
    else if (command == "SWAP")
      s_.swap();
    else if (command == "GOTO")
      s_.goTo(target());
    else if (command == "KEYON")
      s_.keyOn();
    else if (command == "KEYOFF")
      s_.keyOff();
    else if (command == "EXITKEYON")
      s_.exitKeyOn();
    else if (command == "EXITKEYOFF")
      s_.exitKeyOff();
    else if (command == "QUITON")
      s_.quitOn();
    else if (command == "QUITOFF")
      s_.quitOff();
    else if (command == "ENABLE")
      s_.enable(key());
    else if (command == "DISABLE")
      s_.disable(key());
    else if (command == "SPEED")
      s_.speed(static_cast<uint16_t>(numberIn(next("a value").text, "SPEED", 0, 65535)));
    else if (command == "ONKEY")
      onKey();
    else if (command == "ONEVENT")
      onEvent();
    else if (command == "IF")
      ifCommand();
    else if (command == "LET")
      let();
    else if (command == "RECORD")
      raw();
    else
      fail("unknown command '" + tokens_[at_ - 1].text + "'");
    if (at_ < tokens_.size()) fail("unexpected '" + tokens_[at_].text + "' after the command");
  }

  std::vector<uint8_t> finish() {
    lineNumber_ = 0;
    for (const auto& [name, line] : uses_)
      if (!labels_.count(name)) {
        lineNumber_ = line;
        fail("no label named '" + name + "'");
      }
    std::string error;
    auto bytes = s_.assemble(error);
    if (!bytes) fail(error);
    if (bytes->size() > kScriptAreaBytes)
      fail("the script has " + std::to_string(bytes->size()) + " bytes; the script area holds " +
           std::to_string(kScriptAreaBytes));
    return *bytes;
  }

  int lineNumber() const { return lineNumber_; }

 private:
  static constexpr std::size_t kScriptAreaBytes = 8007;

  const Token& next(const std::string& what) {
    if (at_ >= tokens_.size()) fail("'" + tokens_[0].text + "' needs " + what);
    return tokens_[at_++];
  }
  std::string quoted(const std::string& what) {
    const Token& t = next(what + " in double quotes");
    if (!t.quoted) fail(what + " is written in double quotes, as \"ZEP00.SEQ\"");
    return t.text;
  }
  RecordRef target() {
    const Token& t = next("a record number or a label");
    if (const auto n = numberOfText(t.text)) {
      if (*n < 1 || *n > 65535) fail("a record number is from 1 to 65535");
      return static_cast<int>(*n);
    }
    uses_.emplace(t.text, lineNumber_);
    return t.text;
  }
  void expectWord(const std::string& word) {
    const Token& t = next("'" + word + "'");
    if (upper(t.text) != word) fail("expected '" + word + "', not '" + t.text + "'");
  }
  uint16_t key() {
    const std::string t = upper(next("a key code or ALL").text);
    if (t == "ALL") return kAllKeysValue;
    return static_cast<uint16_t>(numberIn(t, "a key code", 0, 65535));
  }
  void onKey() {
    const std::string t = upper(next("a key code or ANY").text);
    const uint8_t k =
        t == "ANY" ? kAnyKeyValue : static_cast<uint8_t>(numberIn(t, "a key code", 0, 255));
    expectWord("GOTO");
    s_.onKey(k, target());
  }
  void onEvent() {
    const auto code =
        static_cast<uint8_t>(numberIn(next("an event code").text, "an event code", 0, 255));
    expectWord("GOTO");
    s_.onEvent(code, target());
  }
  void ifCommand() {
    const std::string& v = next("a variable").text;
    const auto variable = variableOf(v, true);
    if (!variable) fail("IF compares a variable, such as 5 or V5, not '" + v + "'");
    const std::string& sign = next("a comparison").text;
    const auto cmp = kComparisons.find(sign);
    if (cmp == kComparisons.end()) fail("unknown comparison '" + sign + "' (use = <> < <= > >=)");
    const std::string& value = next("a value").text;
    std::optional<uint8_t> other = variableOf(value, false);
    expectWord("GOTO");
    const RecordRef to = target();
    if (other)
      s_.ifVars(*variable, cmp->second, *other, to);
    else
      s_.ifVar(*variable, cmp->second,
               static_cast<uint16_t>(numberIn(value, "the value", 0, 65535)), to);
  }
  ScriptAssembler::Operand operand() {
    const Token& t = next("a number, a \"string\" or a variable");
    if (t.quoted) return ScriptAssembler::string(t.text);
    if (const auto v = variableOf(t.text, false)) return ScriptAssembler::variable(*v);
    return ScriptAssembler::number(static_cast<uint16_t>(numberIn(t.text, "a number", 0, 65535)));
  }
  void let() {
    const std::string& t = next("a variable").text;
    const auto target = variableOf(t, true);
    if (!target) fail("LET assigns to a variable, such as V5, not '" + t + "'");
    expectWord("=");
    const ScriptAssembler::Operand first = operand();
    if (at_ == tokens_.size()) {
      s_.let(*target, first);
      return;
    }
    const std::string sign = next("+ or -").text;
    if (sign != "+" && sign != "-")
      fail("LET joins with + or subtracts with -, not '" + sign + "'");
    if (first.kind != ScriptAssembler::Operand::Kind::kVariable)
      fail("the first operand of + or - is a variable, such as V5");
    const auto a = static_cast<uint8_t>(first.number);
    s_.let(*target, sign == "+" ? ScriptAssembler::add(a, operand())
                                : ScriptAssembler::subtract(a, operand()));
  }
  void raw() {
    const auto opcode = static_cast<uint8_t>(numberIn(next("an opcode").text, "an opcode", 0, 255));
    std::vector<uint8_t> arguments;
    while (at_ < tokens_.size())
      arguments.push_back(static_cast<uint8_t>(numberIn(tokens_[at_++].text, "a byte", 0, 255)));
    s_.record(opcode, std::move(arguments));
  }

  ScriptAssembler s_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int lineNumber_ = 0;
  std::map<std::string, int> labels_;
  std::multimap<std::string, int> uses_;
};

// ---- decompiling ----

// A string operand in quotes, or nothing when a quote or a character that is not printable
// would make the text read back differently.
std::optional<std::string> quotedText(std::span<const uint8_t> bytes) {
  constexpr uint8_t kFirstPrintable = 0x20;
  constexpr uint8_t kLastPrintable = 0x7E;
  std::string s = "\"";
  for (uint8_t b : bytes) {
    if (b == '"' || b < kFirstPrintable || b > kLastPrintable) return std::nullopt;
    s.push_back(static_cast<char>(b));
  }
  return s + "\"";
}

std::string hex(unsigned v) {
  std::ostringstream o;
  o << "0x" << std::uppercase << std::hex << v;
  return o.str();
}

// The readable form of one record's command, or nothing when its bytes do not fit the form
// (then it is written as RECORD).
std::optional<std::string> describe(uint8_t code, std::span<const uint8_t> a) {
  const auto word = [&](std::size_t i) { return static_cast<unsigned>(a[i] | (a[i + 1] << 8)); };
  const auto stringArg = [&](const char* name) -> std::optional<std::string> {
    if (a.empty() || a.size() != 1u + a[0]) return std::nullopt;
    const std::optional<std::string> text = quotedText(a.subspan(1));
    if (!text) return std::nullopt;
    return std::string(name) + " " + *text;
  };
  const auto bare = [&](const char* name) -> std::optional<std::string> {
    if (!a.empty()) return std::nullopt;
    return std::string(name);
  };
  const auto numberArg = [&](std::size_t at) { return a.size() == at + 3 && a[at] == 0; };
  // Record 0 is no record a text can name (a jump there ends the show): such a record keeps its
  // bytes as RECORD, so that its text compiles.
  const auto jumpsNowhere = [&](std::size_t at) { return word(at) == 0; };
  switch (code) {
    case opcode::kEndAlt:  // END compiles to this one; the other end opcode stays RECORD 0x0
      return bare("END");
    case opcode::kNop:
      return bare("NOP");
    case opcode::kLoad:
      return stringArg("LOAD");
    case opcode::kChain:
      return stringArg("CHAIN");
    case opcode::kPreload:
      return stringArg("PRELOAD");
    case opcode::kRange:
      return stringArg("RANGE");
    case opcode::kPlay:
      return bare("PLAY");
    case opcode::kRestore:
      return bare("RESTORE");
    case opcode::kSwap:
      return bare("SWAP");
    case opcode::kKeyOn:
      return bare("KEYON");
    case opcode::kKeyOff:
      return bare("KEYOFF");
    case opcode::kExitKeyOn:
      return bare("EXITKEYON");
    case opcode::kExitKeyOff:
      return bare("EXITKEYOFF");
    case opcode::kQuitOn:
      return bare("QUITON");
    case opcode::kQuitOff:
      return bare("QUITOFF");
    case opcode::kGoto:
      if (!numberArg(0) || jumpsNowhere(1)) return std::nullopt;
      return "GOTO " + std::to_string(word(1));
    case opcode::kSpeed:
      if (!numberArg(0)) return std::nullopt;
      return "SPEED " + std::to_string(word(1));
    case opcode::kEnable:
    case opcode::kDisable:
      if (!numberArg(0)) return std::nullopt;
      return std::string(code == opcode::kEnable ? "ENABLE " : "DISABLE ") +
             (word(1) == kAllKeysValue ? "ALL" : hex(word(1)));
    case opcode::kOnKey:
      if (a.size() != 5 || a[2] != 0 || jumpsNowhere(3)) return std::nullopt;
      if (a[0] == 0)
        return "ONKEY " + (a[1] == kAnyKeyValue ? std::string("ANY") : hex(a[1])) + " GOTO " +
               std::to_string(word(3));
      if (a[0] != 1) return std::nullopt;  // the assembler writes kind 1 for events
      return "ONEVENT " + std::to_string(a[1]) + " GOTO " + std::to_string(word(3));
    case opcode::kIf: {
      if (a.size() < 2 || comparisonText(a[1]).empty() || a[0] > kHighestVariableText)
        return std::nullopt;
      std::string value;
      std::size_t rest;
      if (a.size() == 8 && a[2] == 0) {
        value = std::to_string(word(3));
        rest = 5;
      } else if (a.size() == 7 && a[2] == ScriptAssembler::kVariableFollows &&
                 a[3] <= kHighestVariableText) {
        value = "V" + std::to_string(a[3]);
        rest = 4;
      } else {
        return std::nullopt;
      }
      if (a[rest] != 0 || jumpsNowhere(rest + 1)) return std::nullopt;
      return "IF V" + std::to_string(a[0]) + " " + comparisonText(a[1]) + " " + value + " GOTO " +
             std::to_string(word(rest + 1));
    }
    case opcode::kLet: {
      if (a.size() < 5 || a[0] % 2 || a[0] == 0 || a[1] > 2 || a[2] % 2) return std::nullopt;
      if ((a[1] == 0) != (a[2] == 0)) return std::nullopt;
      std::string second;
      if (a[3] != 0) {
        if (a[3] != ScriptAssembler::kVariableFollows) return std::nullopt;
        if (a.size() != 5 || a[4] % 2 || a[4] == 0) return std::nullopt;
        second = "V" + std::to_string(a[4] / 2);
      } else if (a[4] == 0) {
        if (a.size() != 7) return std::nullopt;
        second = std::to_string(word(5));
      } else {
        if (a.size() != 5u + a[4]) return std::nullopt;
        const std::optional<std::string> text = quotedText(a.subspan(5));
        if (!text) return std::nullopt;
        second = *text;
      }
      std::string line = "LET V" + std::to_string(a[0] / 2) + " = ";
      if (a[1] == 0) return line + second;
      return line + "V" + std::to_string(a[2] / 2) + (a[1] == 1 ? " + " : " - ") + second;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::variant<std::vector<uint8_t>, ScriptTextError> compileScript(std::string_view text) {
  Compiler compiler;
  int number = 0;
  try {
    forEachLine(text, [&](int lineNumber, std::string_view line) {
      number = lineNumber;
      compiler.line(lineNumber, tokenize(line));
    });
    return compiler.finish();
  } catch (const Failure& f) {
    return ScriptTextError{compiler.lineNumber() > 0 ? compiler.lineNumber() : number, f.what()};
  }
}

std::string decompileScript(std::span<const uint8_t> bytes) {
  std::ostringstream out;
  std::size_t offset = 0;
  for (unsigned record = 1; offset + kHeaderBytes <= bytes.size(); ++record) {
    const unsigned length = bytes[offset] | (bytes[offset + 1] << 8);
    if (length < kHeaderBytes || offset + length > bytes.size()) {
      out << "# record " << record << " at offset " << offset << " has a length of " << length
          << ", which does not fit; the script ends here\n";
      return out.str();
    }
    const uint8_t opcode = bytes[offset + kOpcodeOffset];
    const auto arguments = bytes.subspan(offset + kHeaderBytes, length - kHeaderBytes);
    std::string line;
    if (const auto text = describe(opcode, arguments)) {
      line = *text;
    } else {
      line = "RECORD " + hex(opcode);
      for (uint8_t b : arguments) {
        line += ' ';
        line += hex(b);
      }
    }
    out << line;
    const std::size_t pad = line.size() < 32 ? 32 - line.size() : 1;
    out << std::string(pad, ' ') << "# " << record << "\n";
    offset += length;
    if (isEndOpcode(opcode)) {
      // What follows an end record is padding of the script area unless it is more records.
      bool more = false;
      for (std::size_t i = offset; i < bytes.size(); ++i)
        if (bytes[i] != 0) more = true;
      if (!more) break;
    }
  }
  return out.str();
}

}  // namespace projector::authoring
