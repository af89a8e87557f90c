#pragma once
// The seqtool commands: each one a name, a one-line summary and its entry. Each command reads
// its arguments through a table of its options and prints its own --help.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"

namespace seqtool {

// Exit statuses: damaged or unreadable input and refused work give 1, wrong use gives 2.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CommandStreams {
  std::ostream& out;
  std::ostream& err;
};

using Arguments = std::span<const std::string_view>;

struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(Arguments args, CommandStreams io);
};

std::span<const Command> commandTable();

int runInfo(Arguments args, CommandStreams io);
int runUnpack(Arguments args, CommandStreams io);
int runPack(Arguments args, CommandStreams io);
int runBuild(Arguments args, CommandStreams io);
int runScript(Arguments args, CommandStreams io);
int runSheet(Arguments args, CommandStreams io);
int runShow(Arguments args, CommandStreams io);
int runPalette(Arguments args, CommandStreams io);

// "seqtool: " + text on the error stream, its unprintable bytes escaped (the texts quote names
// and lines from files); complain returns `status` for a one-line `return`.
int complain(CommandStreams io, int status, std::string_view text);
void note(CommandStreams io, std::string_view text);

// The words of a command's arguments (what is not an option), read through its option table.
// Nothing, with `status` set, when the command is done: its help printed on --help or -h
// (status 0), or the mistake told (status 2).
std::optional<std::vector<std::string>> readArguments(const projector::cli::OptionTable& table,
                                                      std::string_view command, Arguments args,
                                                      CommandStreams io, int& status);

}  // namespace seqtool
