#include "app/command_line.h"

#include <cctype>
#include <charconv>

namespace projector {
namespace {

bool parseNumber(const std::string& text, uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::string usageText() {
  return R"(usage: projector [options] [T=n] [P=n|P=P] [R=1] [S=1] [K=n] [H=1] [W=n] [A=0] [V=1]

Plays the built-in show script (or a sequence, or a show-script file) in a window, or headless.
The switches without dashes are the player's own; the options below are ours:

  --dir DIR            folder of the current drive (default: the working directory)
  --drive X=DIR        map drive letter X to a folder (repeatable)
  --play FILE          play one sequence file once instead of the built-in show
  --script FILE        load a show-script file over the built-in script
  --ega                use the EGA display kind (640 x 350) instead of VGA
  --headless           run without a window, on a virtual clock
  --max-ticks N        headless: end after N virtual timer ticks
  --keys FILE          headless: keys to press at virtual times ("TIME KEY" lines)
  --dump-screen FILE   at exit: the visible page as raw colour indices
  --screenshot FILE    at exit: the visible page as a PNG
  --stats FILE         at exit: what the run did, as JSON
  --frame-log FILE     one line per frame played
  --audio FILE         headless: the speaker output as a WAV file
  --scale N            window: integer scale factor (default: the largest that fits)
  --aspect, --no-aspect  window: show the display's pixel aspect (default on)
  --fullscreen         window: start in full screen (Alt+Enter toggles)
  --smooth             window: linear scaling instead of sharp pixels
  --mute               window: no sound
  --help, --version
)";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  std::vector<std::string> tailWords;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      tailWords.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const auto value = [&](std::string& out) -> bool {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    const auto flag = [&](bool& out, bool to) -> bool {
      if (inlineValue) {
        error = name + " takes no value";
        return false;
      }
      out = to;
      return true;
    };
    const auto text = [&](std::optional<std::string>& out) -> bool {
      std::string v;
      if (!value(v)) return false;
      out = v;
      return true;
    };
    bool ok = true;
    if (name == "--dir") {
      ok = value(cl.dir);
    } else if (name == "--headless") {
      ok = flag(cl.headless, true);
    } else if (name == "--ega") {
      ok = flag(cl.ega, true);
    } else if (name == "--play") {
      ok = text(cl.playFile);
    } else if (name == "--script") {
      ok = text(cl.scriptFile);
    } else if (name == "--keys") {
      ok = text(cl.keysFile);
    } else if (name == "--dump-screen") {
      ok = text(cl.dumpScreen);
    } else if (name == "--screenshot") {
      ok = text(cl.screenshot);
    } else if (name == "--stats") {
      ok = text(cl.statsFile);
    } else if (name == "--frame-log") {
      ok = text(cl.frameLog);
    } else if (name == "--audio") {
      ok = text(cl.audioFile);
    } else if (name == "--max-ticks") {
      std::string v;
      uint64_t n = 0;
      ok = value(v);
      if (ok && !parseNumber(v, n)) {
        error = "--max-ticks needs a whole number, not '" + v + "'";
        ok = false;
      }
      if (ok) cl.maxTicks = n;
    } else if (name == "--scale") {
      std::string v;
      uint64_t n = 0;
      ok = value(v);
      if (ok && (!parseNumber(v, n) || n < 1 || n > 16)) {
        error = "--scale needs a whole number from 1 to 16, not '" + v + "'";
        ok = false;
      }
      if (ok) cl.scale = static_cast<int>(n);
    } else if (name == "--drive") {
      std::string v;
      ok = value(v);
      if (ok && (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))) {
        error = "--drive needs LETTER=DIR, such as D=/media/disk, not '" + v + "'";
        ok = false;
      }
      if (ok)
        cl.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))),
                               v.substr(2));
    } else if (name == "--aspect") {
      ok = flag(cl.aspect, true);
    } else if (name == "--no-aspect") {
      ok = flag(cl.aspect, false);
    } else if (name == "--fullscreen") {
      ok = flag(cl.fullscreen, true);
    } else if (name == "--smooth") {
      ok = flag(cl.smooth, true);
    } else if (name == "--mute") {
      ok = flag(cl.mute, true);
    } else if (name == "--help") {
      ok = flag(cl.help, true);
    } else if (name == "--version") {
      ok = flag(cl.version, true);
    } else {
      error = "unknown option " + name + " (see --help)";
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  for (std::size_t i = 0; i < tailWords.size(); ++i) {
    if (i) cl.tail.push_back(' ');
    cl.tail += tailWords[i];
  }
  return cl;
}

}  // namespace projector
