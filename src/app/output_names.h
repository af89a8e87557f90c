#pragma once
// Two outputs of one run that name the same file would write over each other, and the one
// put in place last would silently win. Such a command line is refused before the show.

#include <optional>
#include <string>

#include "app/command_line.h"

namespace projector {

// The usage error for the first two outputs of `cl` (--frame-log, --audio, --dump-screen,
// --screenshot, --stats, --export with a PNG pattern's frames and timeline) that name one
// file, or nothing when each has a file of its own. Names are the same when they are the same
// path once made absolute and normal (links to folders followed), or the same existing file.
// Devices and pipes, which are written in place (/dev/null, /dev/stdout), may be shared.
std::optional<std::string> sameOutputTwice(const CommandLine& cl);

}  // namespace projector
