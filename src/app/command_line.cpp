/*
 * Turns the arguments into a CommandLine: one option table ties the dashed options to the fields
 * they fill, and the words left over become the tail that the player scans itself. The help text
 * comes from the same table, so the two cannot drift apart. The value readers here return a
 * message for bad text and nothing on success, and they write their target only after the whole
 * text has passed. Some of them hold references into the CommandLine, which must therefore outlive
 * the table.
 */
#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/option_table.h"

namespace projector {
namespace {

constexpr char kUsage[] =
    R"(usage: projector [options] [T=n] [P=n|P=P] [R=1] [S=1] [K=n] [H=1] [W=n] [A=0] [V=1]

Plays the built-in show script (or a sequence, or a show-script file) in a window, or headless.
The switches without dashes are the player's own; the options below are ours:

)";

// Splits at the fixed second character, so "d=/mnt/x" adds the pair 'D' and "/mnt/x". A letter
// given twice is added twice, in the order given.
std::optional<std::string> readDrive(const std::string& v,
                                     std::vector<std::pair<char, std::string>>& drives) {
  if (v.empty()) return "--drive needs LETTER=DIR, such as D=/media/disk, not an empty name";
  // The length test comes first because v[1] must exist before it is read. The cast matters too:
  // isalpha is undefined for a negative char, as a UTF-8 byte can be.
  if (v.size() < 2 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
    return "--drive needs LETTER=DIR, such as D=/media/disk, not '" + v + "'";
  if (v.size() == 2) return "--drive needs a folder after " + v + ", not an empty name";
  drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))),
                      v.substr(2));
  return std::nullopt;
}

// Seconds of real time: a number above zero, fractions allowed ("2.5").
std::optional<std::string> readSeconds(const std::string& v, std::optional<double>& seconds) {
  const std::string mistake = "--max-seconds needs a number of seconds above 0, not '" + v + "'";
  // strtod alone would also take signs, exponents, hex, "inf" and "nan"; this filter leaves plain
  // decimals only.
  if (v.empty() || v.find_first_not_of("0123456789.") != std::string::npos) return mistake;
  char* end = nullptr;
  const double value = std::strtod(v.c_str(), &end);
  // The end pointer catches what the filter lets by: for "1.2.3" strtod stops after "1.2", and for
  // "." it reads nothing. A zero is refused here as well.
  if (end != v.c_str() + v.size() || !(value > 0) || value > 1e9) return mistake;
  seconds = value;
  return std::nullopt;
}

// Virtual seconds, fractions allowed, as whole microseconds.
cli::ValueReader seconds(const std::string& name, uint64_t& micros) {
  // The name is copied because the reader lives on after this call, while micros is held by
  // reference and must still exist when the reader runs.
  return [name, &micros](const std::string& v) -> std::optional<std::string> {
    constexpr double kMaxSeconds = 1e9;
    double s = 0;
    const char* end = v.data() + v.size();
    // from_chars takes no leading blank or plus sign and ignores the locale. Text left over, as in
    // "12.5s", makes stop differ from end and is refused.
    const auto [stop, ec] = std::from_chars(v.data(), end, s);
    if (v.empty() || ec != std::errc() || stop != end || !(s >= 0) || s > kMaxSeconds)
      return name + " needs virtual seconds (such as 12.5), not '" + v + "'";
    // 12.5 becomes 12500000. The limit of 1e9 seconds keeps the product at 1e15 or less, well
    // inside 64 bits.
    micros = static_cast<uint64_t>(std::llround(s * 1e6));
    return std::nullopt;
  };
}

// The `--` options of the player, one a line, in the order --help shows them.
cli::OptionTable optionTable(CommandLine& cl) {
  // Parsing with this table writes straight into cl. Both --aspect and --no-aspect set cl.aspect,
  // the second to false.
  cli::OptionTable t(kUsage);
  t.path("--dir", "DIR", cl.dir, "folder of the current drive (default: the working directory)")
      .value(
          "--drive", "X=DIR", [&cl](const std::string& v) { return readDrive(v, cl.drives); },
          "map drive letter X to a folder (repeatable)")
      .path("--play", "FILE", cl.playFile,
            "play one sequence file once instead of the built-in show")
      .path("--script", "FILE", cl.scriptFile, "load a show-script file over the built-in script")
      .path("--show-folder", "DIR", cl.showFolder,
            "play what a show folder holds: the built-in show when its files are there,\n"
            "else the folder's one show script; else list the choices")
      .flag("--ega", cl.ega, "use the EGA display kind (640 x 350) instead of VGA")
      .flag("--headless", cl.headless, "run without a window, on a virtual clock")
      .number("--max-ticks", "N", cl.maxTicks,
              "end after N virtual timer ticks (in the window too, as paced)")
      .value(
          "--max-seconds", "S",
          [&cl](const std::string& v) { return readSeconds(v, cl.maxSeconds); },
          "headless: end after S seconds of real time")
      .path("--keys", "FILE", cl.keysFile,
            "headless: keys to press at virtual times (\"TIME KEY\" lines)")
      .path("--dump-screen", "FILE", cl.dumpScreen,
            "at exit: the visible page as raw colour indices")
      .path("--screenshot", "FILE", cl.screenshot, "at exit: the visible page as a PNG")
      .path("--stats", "FILE", cl.statsFile, "at exit: what the run did, as JSON")
      .path("--frame-log", "FILE", cl.frameLog, "one line per frame played")
      .path("--audio", "FILE", cl.audioFile, "headless: the speaker output as a WAV file")
      .number("--scale", "N", cl.scale, 1, 16,
              "window: integer scale factor (default: the largest that fits);\n"
              "export: nearest-neighbour scale (default 2 for video, 1 for GIF, PNG)")
      .flag("--aspect", cl.aspect,
            "window and export: show the display's pixel aspect (default on)")
      .flag("--no-aspect", cl.aspect, "window and export: square pixels", false)
      .flag("--fullscreen", cl.fullscreen, "window: start in full screen (Alt+Enter toggles)")
      .flag("--smooth", cl.smooth, "window: linear scaling instead of sharp pixels")
      .flag("--mute", cl.mute, "window: no sound")
      .path("--export", "FILE", cl.exportFile,
            "write the show, headless, to FILE: .mp4, .mkv, .webm (video with sound),\n"
            ".gif, or a PNG pattern with %d such as frames/%05d.png; refused before any\n"
            "work with status 2 (a name of no kind, a codec missing, a folder that cannot\n"
            "be written, a show that never ends); status 3 when a file fails while written")
      .number("--fps", "N", cl.fps, 1, 240, "export: video frames a second (default 70)")
      .flag("--lossless", cl.lossless,
            "export: pixel-exact video (.mp4, .mkv), lossless sound in .mkv")
      .number("--quality", "N", cl.quality, 0, 63,
              "export: the video encoder's constant-rate factor, lower is better\n"
              "(H.264 0..51, default 14; VP9 0..63, default 20)")
      .value("--start", "S", seconds("--start", cl.startMicros),
             "export: begin at S virtual seconds (the show plays from its start)")
      .value(
          "--duration", "S",
          [&cl](const std::string& v) {
            // The reader needs a plain integer to fill, so a local one stands in for the optional
            // field. It runs at once, while the local exists, and a mistake leaves durationMicros
            // unset.
            uint64_t micros = 0;
            auto mistake = seconds("--duration", micros)(v);
            if (!mistake) cl.durationMicros = micros;
            return mistake;
          },
          "export: S virtual seconds at most")
      .flag("--quiet", cl.quiet, "export: no progress bar")
      .withVersion();
  return t;
}

}  // namespace

std::string usageText() {
  // Building the table needs fields to bind to, though nothing is parsed into them.
  CommandLine unused;
  return optionTable(unused).helpText();
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  const std::optional<cli::ParsedArguments> parsed = optionTable(cl).parse(args, error);
  // The option values are in cl by now, but a failed parse may have filled some of them, so the
  // whole object is dropped.
  if (!parsed) return std::nullopt;
  cl.help = parsed->help;
  cl.version = parsed->version;
  for (std::size_t i = 0; i < parsed->words.size(); ++i) {
    // The blank goes before each word but the first: "T=5" and "R=1" give "T=5 R=1", and no words
    // give an empty tail.
    if (i) cl.tail.push_back(' ');
    cl.tail += parsed->words[i];
  }
  return cl;
}

}  // namespace projector
