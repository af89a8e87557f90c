// projector: plays self-running demonstration shows, in a window or headless.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "app/command_line.h"
#include "cli/option_table.h"
#include "display/presenter.h"
#include "platform/common/dos_file_system.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/wav_writer.h"
#include "png/png_writer.h"
#include "script/script_state.h"
#include "sound/speaker_stream.h"
#include "startup/built_in_block.h"
#include "startup/entry.h"
#include "startup/projector.h"
#include "startup/startup_checks.h"
#ifdef PROJECTOR_HAVE_SDL
#include "platform/sdl/desktop_host.h"
#endif

namespace {

using namespace projector;

constexpr int kUsageError = 2;
constexpr std::size_t kStemChars = FileNameBuffer::kDot - FileNameBuffer::kStem;
constexpr std::size_t kExtensionChars = FileNameBuffer::kExtensionEnd - FileNameBuffer::kExtension;

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool fitsEightDotThree(const std::string& name) {
  const auto dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !stem.empty() && stem.size() <= kStemChars && ext.size() <= kExtensionChars &&
         ext.find('.') == std::string::npos;
}

int fail(const std::string& message) {
  std::cerr << "projector: " << message << "\n";
  return kUsageError;
}

// Without a window the show cannot run: the player's own display failure, and why.
int noDisplay(const std::string& why) {
  std::cout << "\r\n"
            << builtInText(builtInDataBlock(), built_in::Text::NeedsVga) << "\r\n"
            << std::flush;
  std::cerr << "projector: " << why << "; use --headless to run without a window\n";
  return startup_code::kNeedsVga;
}

int run(const CommandLine& cl) {
  // The settings report comes before any check, so it needs no window and no host.
  if (const ProjectorOptions options = scanOptions(cl.tail); options.reportSettings) {
    std::cout << settingsReport(options) << std::flush;
    return 0;
  }
  ShowSetup setup;
  std::filesystem::path showFolder = cl.dir;
  if (cl.playFile) {
    const std::filesystem::path file(*cl.playFile);
    if (file.has_parent_path()) showFolder = file.parent_path();
    const std::string name = file.filename().string();
    if (!fitsEightDotThree(name))
      return fail("--play needs a DOS 8.3 file name (at most 8 characters, a point, 3 more): " +
                  name);
    setup.playName = name;
  }
  if (cl.scriptFile) {
    std::vector<uint8_t> bytes;
    if (!readFile(*cl.scriptFile, bytes))
      return fail("cannot read the show-script file " + *cl.scriptFile);
    if (bytes.size() > kScriptAreaBytes)
      return fail("the show-script file " + *cl.scriptFile + " has " +
                  std::to_string(bytes.size()) + " bytes; the script area holds " +
                  std::to_string(kScriptAreaBytes));
    setup.scriptBytes = std::move(bytes);
  }

  DriveMap drives;
  drives.currentDrive = 'C';
  drives.folders['C'] = showFolder;
  for (const auto& [letter, folder] : cl.drives) drives.folders[letter] = folder;
  std::unique_ptr<FileSystem> files = makeDosFileSystem(drives);

  std::unique_ptr<HeadlessHost> headless;
  // The speaker of a headless run goes, as time advances, to whatever takes its sound; with
  // nothing to take it, it is not synthesised at all.
  SpeakerStream speaker;
  WavWriter wav;
  bool wavOpened = false;
#ifdef PROJECTOR_HAVE_SDL
  std::unique_ptr<DesktopHost> desktop;
#endif
  HostServices services;
  if (cl.headless) {
    HeadlessSettings settings;
    settings.maxTicks = cl.maxTicks;
    if (cl.keysFile) {
      std::vector<uint8_t> text;
      if (!readFile(*cl.keysFile, text)) return fail("cannot read the key script " + *cl.keysFile);
      std::string error;
      auto keys = parseKeyScript(std::string(text.begin(), text.end()), error);
      if (!keys) return fail(*cl.keysFile + ": " + error);
      settings.keys = std::move(*keys);
    }
    if (cl.audioFile) {
      wavOpened = wav.open(*cl.audioFile, speaker.sampleRate());
      if (wavOpened) speaker.addSink(wav);
    }
    settings.beforeAdvance.push_back(
        [&speaker](uint64_t, uint64_t to) { speaker.renderUntil(to); });
    headless = std::make_unique<HeadlessHost>(std::move(settings));
    services = {headless.get(), headless.get(), headless.get(),
                &speaker,       files.get(),    headless.get()};
  } else {
#ifdef PROJECTOR_HAVE_SDL
    DesktopSettings settings{cl.scale, cl.aspect, cl.fullscreen, cl.smooth, cl.mute};
    std::string error;
    desktop = makeDesktopHost(settings, error);
    if (!desktop) return noDisplay(error);
    services = desktop->services(*files);
#else
    return noDisplay("this build has no desktop host");
#endif
  }

  auto p = std::make_unique<Projector>(services, cl.ega ? DisplayKind::Ega : DisplayKind::Vga);
  std::ofstream frameLog;
  if (cl.frameLog) {
    frameLog.open(*cl.frameLog, std::ios::binary);
    if (!frameLog) return fail("cannot write the frame log " + *cl.frameLog);
    p->stats.frameLog = &frameLog;
  }

  const int status = runProjector(*p, cl.tail, setup);

  bool written = true;
  if (cl.dumpScreen) {
    const std::vector<uint8_t> indices = visibleIndices(p->video, p->displayKind);
    std::ofstream out(*cl.dumpScreen, std::ios::binary);
    out.write(reinterpret_cast<const char*>(indices.data()),
              static_cast<std::streamsize>(indices.size()));
    written = written && static_cast<bool>(out);
  }
  if (cl.screenshot)
    written = writeScreenshotPng(p->video, p->displayKind, *cl.screenshot) && written;
  if (cl.audioFile && headless) {
    speaker.finish(p->now());
    written = wavOpened && wav.finish() && written;
  }
  if (cl.statsFile) written = writeStatsJson(*p, status, *cl.statsFile) && written;
  if (!written) std::cerr << "projector: could not write every output file asked for\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto cl = parseCommandLine(args, error);
  if (!cl) return fail(error);
  if (cl->help) {
    std::cout << usageText();
    return 0;
  }
  if (cl->version) {
    std::cout << cli::versionLine("projector") << "\n";
    return 0;
  }
  return run(*cl);
}
