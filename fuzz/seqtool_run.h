#pragma once
// The seqtool commands on fuzz inputs, as seqtool's main runs them.

#include <exception>
#include <ostream>

#include "command.h"
#include "scratch_folder.h"

namespace projector::fuzzing {

// A command as seqtool's main runs it: an exception it lets out is one line and status 1.
inline int runCommand(int (*command)(seqtool::Arguments, seqtool::CommandStreams),
                      seqtool::Arguments args, std::ostream& out, std::ostream& err) {
  try {
    return command(args, seqtool::CommandStreams{out, err});
  } catch (const std::exception& e) {
    err << "seqtool: " << e.what() << "\n";
    return seqtool::kExitFailure;
  }
}

}  // namespace projector::fuzzing
