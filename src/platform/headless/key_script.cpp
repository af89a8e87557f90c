// The key script of a headless run: "TIME KEY" lines, TIME in milliseconds since the start of
// the run (fractions allowed), KEY a key name or a scan/character pair.

#include <algorithm>
#include <string>

#include "interaction/key_names.h"
#include "platform/headless/headless_host.h"

namespace projector {
namespace {

constexpr std::size_t kMostWholeDigits = 12;  // far beyond any show, far below overflow
constexpr int kMicrosDigits = 3;              // fraction digits that still count

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Milliseconds with an optional fraction, as microseconds; further fraction digits are cut.
std::optional<uint64_t> parseMillis(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMostWholeDigits) return std::nullopt;
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  uint64_t micros = 0;
  for (char c : whole) {
    if (!isDigit(c)) return std::nullopt;
    micros = micros * 10 + static_cast<uint64_t>(c - '0');
  }
  micros *= 1000;
  uint64_t scale = 100;
  for (std::size_t i = 0; i < fraction.size(); ++i) {
    if (!isDigit(fraction[i])) return std::nullopt;
    if (static_cast<int>(i) < kMicrosDigits) {
      micros += static_cast<uint64_t>(fraction[i] - '0') * scale;
      scale /= 10;
    }
  }
  return micros;
}

}  // namespace

std::optional<std::vector<TimedKey>> parseKeyScript(std::string_view text, std::string& error) {
  std::vector<TimedKey> keys;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;

    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why + ": \"" + std::string(line) + "\"";
      return std::nullopt;
    };
    std::size_t gap = 0;
    while (gap < line.size() && !isBlank(line[gap])) ++gap;
    const std::string_view timeText = line.substr(0, gap);
    const std::string_view keyText = trim(line.substr(gap));
    if (keyText.empty()) return fail("expected TIME KEY");
    if (keyText.find_first_of(" \t") != std::string_view::npos) return fail("one key a line");
    const std::optional<uint64_t> micros = parseMillis(timeText);
    if (!micros) return fail("the time must be milliseconds, such as 1500 or 1500.5");
    const std::optional<KeyPress> key = keyByName(keyText);
    if (!key) return fail("unknown key name \"" + std::string(keyText) + "\"");
    keys.push_back({*micros, *key});
  }
  // Keys arrive in time order; lines written out of order keep their order among equal times.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const TimedKey& a, const TimedKey& b) { return a.atMicros < b.atMicros; });
  return keys;
}

}  // namespace projector
