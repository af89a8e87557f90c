// The player in a web page: the page hands it the show folder's files and a run's settings, and
// the run goes on a step at a time inside the page's frames (the engine is suspended inside
// the host's waits, through Asyncify), ending through the player's one exit path as anywhere.

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "interaction/message_band.h"
#include "platform/common/dos_file_system.h"
#include "platform/common/show_folder.h"
#include "platform/web/paced_host.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_options.h"
#include "platform/web/page_output.h"
#include "platform/web/stepped_headless_host.h"
#include "script/projector.h"
#include "script/script_state.h"
#include "startup/entry.h"

namespace {

using namespace projector;

// The show folder in the module's memory file system.
constexpr char kShowFolder[] = "/show";
// The status of a run the page could not start (as the native player's usage error).
constexpr int kUsageError = 2;

// The sound of a deterministic run is not played: nothing listens to it.
class SilentTone : public ToneGenerator {
 public:
  void setDivisor(uint16_t, uint64_t) override {}
  void speakerOn(uint64_t) override {}
  void speakerOff(uint64_t) override {}
};

// A page holds one player: the run now going on or last ended, kept so that the page (and its
// tests) can read the picture it left.
struct PageRun {
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<PacedHost> paced;
  std::unique_ptr<SteppedHeadlessHost> stepped;
  SilentTone silent;
  std::unique_ptr<Projector> projector;
  PageView view;
  std::string choice;  // the show-folder rule's answer, as text for the page
  bool running = false;
};

PageRun& pageRun() {
  static PageRun run;
  return run;
}

void say(const std::string& text) {
  page_console(text.data(), static_cast<int>(text.size()));
}

int refuse(const std::string& text) {
  say("projector: " + text + "\n");
  return kUsageError;
}

std::string pathOf(const std::string& name) {
  return std::string(kShowFolder) + "/" + name;
}

bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::vector<std::string> showFiles() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kShowFolder, error))
    names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

extern "C" {

// Empties the show folder.
EMSCRIPTEN_KEEPALIVE void web_clear_files() {
  std::error_code error;
  std::filesystem::remove_all(kShowFolder, error);
  std::filesystem::create_directory(kShowFolder, error);
}

// Puts one file of the show folder; false for a name that is not a plain file name.
EMSCRIPTEN_KEEPALIVE int web_add_file(const char* name, const uint8_t* bytes, int size) {
  const std::string file(name);
  if (!plainName(file) || size < 0) return 0;
  std::ofstream out(pathOf(file), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), size);
  return out ? 1 : 0;
}

// The show-folder rule on the files now in the folder, as one line: "builtin", "script NAME",
// or "choose NAME NAME ..." (names the player can open hold no blanks); then, for a choice,
// what the folder holds in words (`folder` names it), without the desktop's command lines.
EMSCRIPTEN_KEEPALIVE const char* web_choose_show(const char* folder) {
  const ShowChoice choice = chooseShow(showFiles());
  std::string& text = pageRun().choice;
  switch (choice.kind) {
    case ShowChoice::Kind::BuiltIn:
      text = "builtin";
      break;
    case ShowChoice::Kind::Script:
      text = "script " + choice.script;
      break;
    case ShowChoice::Kind::Choose: {
      text = "choose";
      for (const std::string& name : choice.choices) text += " " + name;
      const std::string words = describeChoice(choice, folder);
      std::size_t at = 0;
      while (at < words.size()) {
        const std::size_t end = std::min(words.find('\n', at), words.size());
        const std::string line = words.substr(at, end - at);
        if (!line.starts_with("  ")) text += "\n" + line;
        at = end + 1;
      }
      break;
    }
  }
  return text.c_str();
}

// Runs the player on the show folder. `tail`: the DOS switches; `deterministic`: the headless
// clock with `keys` (TIME:KEY,...) and an end at `stop` milliseconds (empty: none); `script`:
// a show-script file of the folder to put over the built-in script; `play`: a sequence to play
// once instead; `sampleRate`: the page's sound output (0: none). Returns the exit status.
EMSCRIPTEN_KEEPALIVE int web_run(const char* tail, int deterministic, const char* keys,
                                 const char* stop, int ega, const char* script, const char* play,
                                 int sampleRate) {
  PageRun& run = pageRun();
  if (run.running) return refuse("a show is already running");
  const std::string tailText(tail), keysText(keys), stopText(stop), scriptName(script),
      playName(play);

  ShowSetup setup;
  if (!playName.empty()) setup.playName = playName;
  if (!scriptName.empty()) {
    std::ifstream in(pathOf(scriptName), std::ios::binary);
    if (!plainName(scriptName) || !in) return refuse("cannot read the show script " + scriptName);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (bytes.size() > kScriptAreaBytes)
      return refuse("the show script " + scriptName + " has " + std::to_string(bytes.size()) +
                    " bytes; the script area holds " + std::to_string(kScriptAreaBytes));
    setup.scriptBytes = std::move(bytes);
  }

  run.projector.reset();
  run.paced.reset();
  run.stepped.reset();
  DriveMap drives;
  drives.currentDrive = 'C';
  drives.folders['C'] = kShowFolder;
  run.files = makeDosFileSystem(drives);

  HostServices services;
  if (deterministic != 0) {
    HeadlessSettings settings;
    std::string error;
    auto timed = keysOfQuery(keysText, error);
    if (!timed) return refuse("keys: " + error);
    settings.keys = std::move(*timed);
    if (!stopText.empty()) {
      settings.endMicros = microsOfMillis(stopText);
      if (!settings.endMicros) return refuse("stop must be milliseconds, such as 1500 or 1500.5");
    }
    run.stepped = std::make_unique<SteppedHeadlessHost>(std::move(settings));
    SteppedHeadlessHost* h = run.stepped.get();
    services = {h, h, h, &run.silent, run.files.get(), h};
  } else {
    run.paced = std::make_unique<PacedHost>(static_cast<uint32_t>(sampleRate));
    PacedHost* h = run.paced.get();
    services = {h, h, h, &h->tone(), run.files.get(), h};
  }
  run.projector =
      std::make_unique<Projector>(services, ega != 0 ? DisplayKind::Ega : DisplayKind::Vga);
  run.running = true;
  int status = 0;
  try {
    status = runProjector(*run.projector, tailText, setup);
  } catch (...) {
    run.running = false;
    throw;
  }
  run.running = false;
  // The page keeps the last graphics page in sight, as a dump of the native player takes it.
  run.view = pageViewOf(run.projector->screen.video, run.projector->screen.kind);
  page_present(run.view.indices.data(), run.view.rows, run.view.rgb.data());
  return status;
}

// The last graphics page of the run (as the native player's --dump-screen): 640 x rows colour
// indices, and its colours as 16 RGB triples. Taken anew while a run goes on.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_page_indices() {
  PageRun& run = pageRun();
  if (run.running && run.projector)
    run.view = pageViewOf(run.projector->screen.video, run.projector->screen.kind);
  return run.view.indices.data();
}
EMSCRIPTEN_KEEPALIVE int web_page_rows() {
  return pageRun().view.rows;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* web_page_rgb() {
  return pageRun().view.rgb.data();
}

// The run's virtual time in milliseconds, the message it showed (-1: none) and the number of
// different pictures the page was shown.
EMSCRIPTEN_KEEPALIVE double web_virtual_ms() {
  const PageRun& run = pageRun();
  return run.projector ? static_cast<double>(run.projector->now()) / 1000.0 : 0.0;
}
EMSCRIPTEN_KEEPALIVE int web_message() {
  const PageRun& run = pageRun();
  return run.projector && run.projector->stats.message ? *run.projector->stats.message : -1;
}
EMSCRIPTEN_KEEPALIVE double web_pictures() {
  const PageRun& run = pageRun();
  if (run.paced) return static_cast<double>(run.paced->page().pictures());
  if (run.stepped) return static_cast<double>(run.stepped->page().pictures());
  return 0;
}

}  // extern "C"

int main() {
  web_clear_files();
  return 0;
}
