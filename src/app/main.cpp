// projector: plays self-running demonstration shows, in a window or headless.

#include <chrono>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <new>

#include "app/command_line.h"
#include "app/export_job.h"
#include "app/noting_machine.h"
#include "app/output_names.h"
#include "app/run_outputs.h"
#include "app/show_request.h"
#include "cli/option_table.h"
#include "host/run_end.h"
#include "platform/common/dos_file_system.h"
#include "platform/common/printable_text.h"
#include "platform/common/stop_signals.h"
#include "platform/headless/headless_host.h"
#include "script/projector.h"
#include "sound/speaker_stream.h"
#include "startup/built_in_block.h"
#include "startup/entry.h"
#include "startup/startup_checks.h"
#ifdef PROJECTOR_HAVE_SDL
#include "platform/sdl/desktop_host.h"
#endif

namespace {

using namespace projector;

constexpr int kUsageError = 2;
// A fault of the program itself: an exception nothing else caught.
constexpr int kInternalError = 1;

// Mistakes quote what the person gave (names, key-script lines); a choice of shows is a
// message of several lines.
int fail(const std::string& message) {
  std::cerr << "projector: " << printableText(message, LineBreaks::Keep) << "\n";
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

// The program's own reasons to end a headless run early: a signal, a limit of real time.
std::function<void()> interruptCheck(std::optional<double> maxSeconds) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (maxSeconds)
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(*maxSeconds));
  return [deadline] {
    if (const int signal = stop_signals::caught())
      throw QuitRequest{stop_signals::endReason(signal)};
    if (deadline && Clock::now() >= *deadline) throw QuitRequest{"real time limit reached"};
  };
}

// A run that only measures the show for an export: nothing is written, nothing is said.
DryRunResult dryRun(const CommandLine& cl, const ShowRequest& request, HeadlessSettings settings) {
  ShowSetup setup = request.setup;
  setup.quietEnd = true;
  std::unique_ptr<FileSystem> files = makeDosFileSystem(request.drives);
  HeadlessHost host(std::move(settings));
  SpeakerStream silent;
  const HostServices services{&host, &host, &host, &silent, files.get(), &host};
  auto p = std::make_unique<Projector>(services, cl.ega ? DisplayKind::Ega : DisplayKind::Vga);
  const int status = runProjector(*p, cl.tail, setup);
  return {status, p->now(), stop_signals::caught() != 0};
}

int run(const CommandLine& cl) {
  // The settings report comes before any check, so it needs no window and no host.
  if (const ProjectorOptions options = scanOptions(cl.tail); options.reportSettings) {
    std::cout << settingsReport(options) << std::flush;
    return 0;
  }
  if (const auto clash = sameOutputTwice(cl)) return fail(*clash);
  std::string error;
  std::optional<ShowRequest> request = prepareShow(cl, error);
  if (!request) return fail(error);
  std::unique_ptr<ExportJob> job;
  if (cl.exportFile) {
    int refusal = 0;
    job = ExportJob::check(cl, refusal);
    if (!job) return refusal;
  }
  std::unique_ptr<FileSystem> files = makeDosFileSystem(request->drives);

  std::unique_ptr<HeadlessHost> headless;
  // The speaker of a headless run goes, as time advances, to whatever takes its sound; with
  // nothing to take it, it is not synthesised at all.
  SpeakerStream speaker;
#ifdef PROJECTOR_HAVE_SDL
  std::unique_ptr<DesktopHost> desktop;
  // What was dropped on the window, once it is known to play: the next show.
  std::optional<std::pair<CommandLine, ShowRequest>> dropped;
#endif
  HostServices services;
  RunOutputs outputs(cl);
  if (cl.headless || job) {
    HeadlessSettings settings;
    settings.maxTicks = cl.maxTicks;
    settings.keys = std::move(request->keys);
    settings.catchSignals = false;  // stop_signals notes them for the whole program
    settings.interruptCheck = interruptCheck(cl.maxSeconds);
    if (job) {
      // The dry run measures the show before anything is written; a signal ends it too.
      stop_signals::install();
      HeadlessSettings bounded = settings;
      job->boundDryRun(bounded);
      int status = 0;
      if (!job->measured(dryRun(cl, *request, std::move(bounded)), status)) return status;
      job->follow(settings, speaker);
    }
    settings.beforeAdvance.push_back(
        [&speaker](uint64_t, uint64_t to) { speaker.renderUntil(to); });
    headless = std::make_unique<HeadlessHost>(std::move(settings));
    services = {headless.get(), headless.get(), headless.get(),
                &speaker,       files.get(),    headless.get()};
  } else {
#ifdef PROJECTOR_HAVE_SDL
    DesktopSettings settings{cl.scale,    cl.aspect, cl.fullscreen, cl.smooth, cl.mute,
                             cl.maxTicks, {}};
    settings.acceptDrop = [&cl, &dropped](const std::string& path, std::string& message) {
      std::optional<CommandLine> next = commandLineFor(path, cl, message);
      if (!next) return false;
      std::optional<ShowRequest> show = prepareShow(*next, message);
      if (!show) return false;
      dropped.emplace(std::move(*next), std::move(*show));
      return true;
    };
    desktop = makeDesktopHost(settings, error);
    if (!desktop) return noDisplay(error);
    services = desktop->services(*files);
#else
    return noDisplay("this build has no desktop host");
#endif
  }
  // From here on a signal ends the show at its next wait and the outputs are still written.
  stop_signals::install();
  if (!outputs.open(std::cerr)) return kOutputNotWritten;
  if (SampleSink* wav = outputs.audio(speaker.sampleRate())) speaker.addSink(*wav);
  NotingMachine machine(*services.machine);
  services.machine = &machine;

  std::unique_ptr<Projector> p;
  std::string tail = cl.tail;
  int status = 0;
  for (;;) {
    machine.forgetNotes();
    p = std::make_unique<Projector>(services, cl.ega ? DisplayKind::Ega : DisplayKind::Vga);
    p->stats.frameLog = outputs.frameLog();
    p->stats.keepPlays = cl.statsFile.has_value();
    if (job) job->begin(p->screen.video, p->screen.kind);
    status = runProjector(*p, tail, request->setup);
#ifdef PROJECTOR_HAVE_SDL
    // A show dropped on the window plays next, in the same window, until one is not.
    if (!dropped || stop_signals::caught()) break;
    tail = dropped->first.tail;
    request = std::move(dropped->second);
    dropped.reset();
    files = makeDosFileSystem(request->drives);
    services.files = files.get();
#else
    break;
#endif
  }
  if (const int signal = stop_signals::caught()) p->stats.signal = stop_signals::name(signal);
  stop_signals::install();  // over whatever the run put back at its end
  if (headless) speaker.finish(p->now());
  if (job) status = job->complete(p->now(), stop_signals::caught() != 0, status);
  return outputs.finish(*p, status, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // From the start: a signal that comes while the show is prepared ends it at its first wait,
  // and the outputs are written whole, as for one that comes later.
  stop_signals::install();
  try {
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
  } catch (const ExitRequest& exit) {
    return exit.status;
  } catch (const QuitRequest&) {
    return 0;
  } catch (const std::bad_alloc&) {
    std::cerr << "projector: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "projector: internal error: " << printableText(e.what()) << "\n";
  } catch (...) {
    std::cerr << "projector: internal error\n";
  }
  return kInternalError;
}
