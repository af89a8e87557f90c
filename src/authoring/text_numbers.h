#pragma once
// The numbers of the readable authoring formats: decimal, or hexadecimal after "0x".

#include <charconv>
#include <optional>
#include <string_view>

namespace projector::authoring {

// The number that the whole of `text` writes, or nothing when any of it is not part of one.
inline std::optional<long> numberOfText(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace projector::authoring
