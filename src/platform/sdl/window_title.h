#pragma once
// The window's title: the program and the sequence file playing, without its drive. The name
// comes from a show script, so anything that is not printable ASCII is shown as '?' (the
// title must be valid UTF-8).

#include <string>
#include <string_view>

namespace projector {

std::string windowTitle(std::string_view sequenceName);

}  // namespace projector
