#pragma once
// The program entry: the option scan, the settings report, the start-up checks, the switch to
// graphics and the run of the show script, ending through the one exit path.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/options.h"

namespace projector {

struct Projector;

// What the modern command line adds to the original one.
struct ShowSetup {
  // Play this 8.3 sequence name once instead of the built-in show (LOAD, PLAY, END).
  std::optional<std::string> playName;
  // A show-script file's bytes, put over the built-in script before the interpreter starts.
  std::optional<std::vector<uint8_t>> scriptBytes;
  // A rehearsal (a run that only measures the show): the host's reason for ending it goes
  // unsaid, since the real run that follows says it.
  bool quietEnd = false;
};

ProjectorOptions scanOptions(std::string_view tail);
// The settings report exactly as it goes to standard output.
std::string settingsReport(const ProjectorOptions& options);

// Runs the whole program on a fresh Projector; returns the exit status (0 or 250..255).
int runProjector(Projector& p, std::string_view tail, const ShowSetup& setup);
// The same with another data block in place of the built-in one (a damaged copy, in tests).
int runProjectorWithBlock(Projector& p, std::string_view tail, const ShowSetup& setup,
                          std::span<const uint8_t> block);

}  // namespace projector
