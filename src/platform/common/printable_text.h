#pragma once
// Text that came from outside (a file name, a line of a key script, a name in a show script)
// made safe to write on a terminal. A byte that a terminal could take as a command, or that
// is not text, is written as \xNN: the control characters (0x00 to 0x1F and DEL, and the C1
// controls U+0080 to U+009F, byte by byte), and every byte that is not part of valid UTF-8.
// Printable ASCII and valid UTF-8 stay as they are, backslashes too.

#include <string>
#include <string_view>

namespace projector {

// Keep: a line feed stays a line break, for a message of several lines made of our own lines.
enum class LineBreaks : bool { Escape, Keep };

std::string printableText(std::string_view text, LineBreaks lineBreaks = LineBreaks::Escape);

}  // namespace projector
