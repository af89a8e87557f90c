#pragma once
// The seqtool commands: each one a name, a one-line summary, its help text and its entry.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
  std::string_view help;
  int (*run)(Arguments args, CommandStreams io);
};

std::span<const Command> commandTable();

int runInfo(Arguments args, CommandStreams io);
int runUnpack(Arguments args, CommandStreams io);
int runPack(Arguments args, CommandStreams io);
int runBuild(Arguments args, CommandStreams io);
int runScript(Arguments args, CommandStreams io);

// "seqtool: " + text on the error stream; returns `status` for a one-line `return`.
int complain(CommandStreams io, int status, std::string_view text);

// A whole decimal number that fits 32 bits; nothing for any other text.
std::optional<uint32_t> parseCount(std::string_view text);

}  // namespace seqtool
