// The key script of a headless run on any text: it is refused with the number of a line the
// text has, or read into keys in time order that, written out again by time and name, read back
// as the same keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "interaction/key_names.h"
#include "platform/headless/headless_host.h"

namespace {

using namespace projector;

std::size_t lineCount(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// "line N: ...", with N from 1 to the number of lines.
bool namesALineOf(const std::string& error, std::string_view text) {
  constexpr std::string_view kPrefix = "line ";
  if (error.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  std::size_t at = kPrefix.size();
  std::size_t line = 0;
  while (at < error.size() && error[at] >= '0' && error[at] <= '9' && line <= text.size())
    line = line * 10 + static_cast<std::size_t>(error[at++] - '0');
  return at > kPrefix.size() && at < error.size() && error[at] == ':' && line >= 1 &&
         line <= lineCount(text);
}

std::string written(const std::vector<TimedKey>& keys) {
  std::string text;
  for (const TimedKey& k : keys) {
    char time[32];
    std::snprintf(time, sizeof time, "%llu.%03llu ",
                  static_cast<unsigned long long>(k.atMicros / 1000),
                  static_cast<unsigned long long>(k.atMicros % 1000));
    text += time + nameOfKey(k.key) + "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto keys = parseKeyScript(text, error);
  if (!keys) {
    if (!namesALineOf(error, text)) __builtin_trap();
    return 0;
  }
  if (!error.empty()) __builtin_trap();
  if (!std::is_sorted(keys->begin(), keys->end(),
                      [](const TimedKey& a, const TimedKey& b) { return a.atMicros < b.atMicros; }))
    __builtin_trap();
  std::string again;
  const auto reread = parseKeyScript(written(*keys), again);
  if (!reread || reread->size() != keys->size()) __builtin_trap();
  for (std::size_t i = 0; i < keys->size(); ++i)
    if ((*reread)[i].atMicros != (*keys)[i].atMicros || !((*reread)[i].key == (*keys)[i].key))
      __builtin_trap();
  return 0;
}
