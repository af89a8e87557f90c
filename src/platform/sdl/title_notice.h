#pragma once
// A note in the window's title for a few seconds ("screenshot in ~/Pictures/projector/..."),
// after the title itself. Whatever the note holds (a path may hold any bytes), the title stays
// valid UTF-8: a byte that does not belong to a well-formed character, or a control code,
// shows as '?'.

#include <cstdint>
#include <string>
#include <string_view>

namespace projector {

std::string titleWithNotice(std::string_view title, std::string_view notice);

}  // namespace projector
