#include "platform/web/page_options.h"

namespace projector {

std::optional<std::vector<TimedKey>> keysOfQuery(std::string_view text, std::string& error) {
  // Each item becomes one line of a key script, so that times and names are read exactly as
  // the native player reads them.
  std::string script;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string item(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    const std::size_t colon = item.find(':');
    // One item is one line of the script, never more.
    const bool oneLine = item.find_first_of("\r\n") == std::string::npos;
    if (colon == std::string::npos || !oneLine) {
      error = "a key must be written TIME:KEY, not " + item;
      return std::nullopt;
    }
    item[colon] = ' ';
    script += item + "\n";
  }
  return parseKeyScript(script, error);
}

std::optional<uint64_t> microsOfMillis(std::string_view text) {
  std::string error;
  const auto keys = parseKeyScript(std::string(text) + " Escape", error);
  if (!keys || keys->size() != 1) return std::nullopt;
  return keys->front().atMicros;
}

}  // namespace projector
