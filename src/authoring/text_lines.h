#pragma once
// The line walk shared by the readable authoring formats: lines numbered from 1, ended by LF or
// CR LF, the last one with or without its end.

#include <algorithm>
#include <string_view>

namespace projector::authoring {

template <typename LineHandler>
void forEachLine(std::string_view text, LineHandler&& handle) {
  int number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    handle(++number, line);
    start = end + 1;
  }
}

}  // namespace projector::authoring
