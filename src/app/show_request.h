#pragma once
// From the command line to what the player runs: the show (the built-in script, a sequence to
// play, a show script), its drives and its keys, with every file the person named read and
// checked before the show starts. What cannot be used is a usage error (exit status 2) that
// names the option and says why.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/common/dos_file_system.h"
#include "platform/headless/headless_host.h"
#include "startup/entry.h"

namespace projector {

struct ShowRequest {
  ShowSetup setup;
  DriveMap drives;
  std::vector<TimedKey> keys;
};

std::optional<ShowRequest> prepareShow(const CommandLine& cl, std::string& error);

// The show a folder, a sequence file or a show script plays, as the command line that asks
// for it: for a folder the show-folder rule, for a sequence --play, for a show script
// --script with its folder as the show folder. `cl` keeps every other setting. Nothing, with
// `message`, when the person must choose or the path is nothing the player plays.
std::optional<CommandLine> commandLineFor(const std::filesystem::path& path, CommandLine cl,
                                          std::string& message);

// A name as DOS had it from a command line: the letters a to z in upper case.
std::string dosUpperCase(std::string_view name);

}  // namespace projector
