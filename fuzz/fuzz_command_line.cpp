// The command line of projector on any arguments (the input split at its zero bytes), as main
// reads it: the `--` options through the option table, then the remaining words, joined, as the
// original command tail through the player's switch scan and its settings report. A mistake is
// refused with a message and nothing throws; what is read, written out again as options and one
// tail word, reads back the same.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "startup/entry.h"

namespace {

using namespace projector;

constexpr std::size_t kMostArguments = 64;

std::vector<std::string> argumentsOf(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size && args.size() <= kMostArguments; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  return args;
}

// Every setting as the options that give it, in the table's order, then the tail as one word.
std::vector<std::string> optionsOf(const CommandLine& cl) {
  std::vector<std::string> out{"--dir=" + cl.dir};
  const auto text = [&out](const char* name, const std::optional<std::string>& v) {
    if (v) out.push_back(std::string(name) + "=" + *v);
  };
  for (const auto& [letter, folder] : cl.drives)
    out.push_back(std::string("--drive=") + letter + "=" + folder);
  text("--play", cl.playFile);
  text("--script", cl.scriptFile);
  text("--show-folder", cl.showFolder);
  if (cl.ega) out.emplace_back("--ega");
  if (cl.headless) out.emplace_back("--headless");
  if (cl.maxTicks) out.push_back("--max-ticks=" + std::to_string(*cl.maxTicks));
  if (cl.maxSeconds) {
    // The shortest digits that read back as the same number, without an exponent.
    char digits[400];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, *cl.maxSeconds, std::chars_format::fixed);
    out.push_back("--max-seconds=" + std::string(digits, written.ptr));
  }
  text("--keys", cl.keysFile);
  text("--dump-screen", cl.dumpScreen);
  text("--screenshot", cl.screenshot);
  text("--stats", cl.statsFile);
  text("--frame-log", cl.frameLog);
  text("--audio", cl.audioFile);
  if (cl.scale != 0) out.push_back("--scale=" + std::to_string(cl.scale));
  if (!cl.aspect) out.emplace_back("--no-aspect");
  if (cl.fullscreen) out.emplace_back("--fullscreen");
  if (cl.smooth) out.emplace_back("--smooth");
  if (cl.mute) out.emplace_back("--mute");
  if (!cl.tail.empty()) out.push_back(cl.tail);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = argumentsOf(data, size);
  std::string error;
  const std::optional<CommandLine> cl = parseCommandLine(args, error);
  if (!cl) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (cl->help || cl->version) return 0;

  const std::vector<std::string> written = optionsOf(*cl);
  std::string again;
  const std::optional<CommandLine> reread = parseCommandLine(written, again);
  if (!reread || reread->tail != cl->tail || optionsOf(*reread) != written) __builtin_trap();

  const ProjectorOptions options = scanOptions(cl->tail);
  if (options.frameTimingPercent == 0 || options.pauseTimingPercent == 0) __builtin_trap();
  if (settingsReport(options).empty()) __builtin_trap();
  return 0;
}
