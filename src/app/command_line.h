#pragma once
// The modern command line around the original one: arguments that begin with "--" are ours;
// the rest are joined by single blanks and scanned by the player as its command tail.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace projector {

struct CommandLine {
  std::string tail;  // the original command tail
  std::string dir = ".";
  bool headless = false;
  bool ega = false;
  std::optional<std::string> playFile;
  std::optional<std::string> scriptFile;
  std::optional<std::string> showFolder;
  std::optional<uint64_t> maxTicks;
  std::optional<double> maxSeconds;
  std::optional<std::string> keysFile;
  std::optional<std::string> dumpScreen;
  std::optional<std::string> screenshot;
  std::optional<std::string> statsFile;
  std::optional<std::string> frameLog;
  std::optional<std::string> audioFile;
  std::vector<std::pair<char, std::string>> drives;  // --drive X=DIR
  int scale = 0;
  bool aspect = true;
  bool fullscreen = false;
  bool smooth = false;
  bool mute = false;
  // --export FILE and its settings (a video, a GIF or a PNG pattern)
  std::optional<std::string> exportFile;
  std::optional<uint32_t> fps;
  bool lossless = false;
  std::optional<int> quality;
  uint64_t startMicros = 0;
  std::optional<uint64_t> durationMicros;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// Parses argv[1..]; on an error returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
std::string usageText();

}  // namespace projector
