/*
 * Carries an export from the command line to the finished file. check() refuses what cannot work
 * before anything is played; a dry run bounded by boundDryRun() then gives measured() the length
 * of the show. For the real run, follow() hangs hooks on the clock and the speaker, which stay
 * idle until begin() makes the writer and the follower that feeds it, and complete() finishes the
 * output or clears it away. The stages share failure_, which holds the first output error: hooks
 * that see it end the run, and complete() turns it into the exit status.
 */
#include "app/export_job.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "export/gif_writer.h"
#include "export/png_sequence_writer.h"
#include "export/video_module.h"
#include "export/video_writer.h"
#include "host/run_end.h"
#include "platform/common/output_file.h"
#include "platform/common/printable_text.h"
#include "startup/entry.h"

namespace projector {
namespace {

constexpr int kUsageError = 2;

int refuse(const std::string& message, int& status) {
  std::cerr << "projector: " << printableText(message) << "\n";
  return status = kUsageError;
}

// The cores this process may run on: the encoders' threads are capped at them.
unsigned usableCores() {
  // The affinity mask counts the cores this process was given, which can be fewer than the machine
  // has. Should the call fail, hardware_concurrency stands in; it may return 0, hence the floor of
  // 1.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::string seconds(uint64_t micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(micros) / 1e6);
  return text;
}

}  // namespace

// The caller must have seen that exportFile is set. Tests on the settings come first, then the
// loading of the encoders, and last the steps that touch the disk, so a plain usage mistake leaves
// no folder behind.
std::unique_ptr<ExportJob> ExportJob::check(const CommandLine& cl, int& status) {
  ExportSettings s;
  s.path = *cl.exportFile;
  const auto kind = exportKindOf(s.path);
  if (!kind) {
    refuse("cannot export to " + s.path +
               ": the name must end in .mp4, .mkv, .webm or .gif, or be a PNG pattern with %d "
               "such as frames/%05d.png",
           status);
    return nullptr;
  }
  s.kind = *kind;
  s.fps = cl.fps.value_or(70);
  // Zero means that --scale was not given, as the parser accepts 1 to 16.
  s.scale = cl.scale != 0 ? cl.scale : (isVideo(s.kind) ? 2 : 1);
  s.keepAspect = cl.aspect;
  s.lossless = cl.lossless;
  s.quality = cl.quality;
  s.startMicros = cl.startMicros;
  s.durationMicros = cl.durationMicros;
  s.quiet = cl.quiet;
  // Options that would have no effect are refused; fps and quality are optionals, so a value equal
  // to the default still counts as given.
  if (!isVideo(s.kind) && (cl.fps || cl.lossless || cl.quality)) {
    refuse("--fps, --lossless and --quality are for video exports (.mp4, .mkv, .webm)", status);
    return nullptr;
  }
  if (s.lossless && s.kind == ExportKind::Webm) {
    refuse("--lossless needs .mp4 or .mkv (WebM holds no lossless RGB video)", status);
    return nullptr;
  }
  if (s.durationMicros && *s.durationMicros == 0) {
    refuse("--duration must be more than 0", status);
    return nullptr;
  }
  const VideoModule* video = nullptr;
  if (isVideo(s.kind)) {
    const VideoCodecs codecs = videoCodecsOf(s.kind, s.lossless);
    const int maxQuality =
        std::string(codecs.video) == "libvpx-vp9" ? kVp9MaxQuality : kH264MaxQuality;
    // The parser lets 0 to 63 through for every codec, so the narrower H.264 range has to be
    // tested here, once the codec is known.
    if (s.quality && *s.quality > maxQuality) {
      refuse(
          "--quality for " + std::string(codecs.video) + " is 0 to " + std::to_string(maxQuality),
          status);
      return nullptr;
    }
    // The encoders are loaded now, for a video export only.
    std::string reason;
    video = loadVideoModule(reason);
    if (!video) {
      refuse("video export is not available: " + reason, status);
      return nullptr;
    }
    if (!video->codecsAvailable(codecs, reason)) {
      refuse("cannot export to " + s.path + ": " + reason, status);
      return nullptr;
    }
  }

  // The settings move into the job here; from now on they are read through settings_, not s.
  auto job = std::unique_ptr<ExportJob>(new ExportJob(std::move(s)));
  job->video_ = video;
  job->loopForever_ = !scanOptions(cl.tail).oneTimeExecution;
  job->maxTicks_ = cl.maxTicks;
  job->threads_ = usableCores();
  const std::filesystem::path target(job->settings_.path);
  if (job->settings_.kind == ExportKind::PngPattern) {
    // Empty for a bare pattern such as "%05d.png", and then there is nothing to make.
    const std::filesystem::path folder = target.parent_path();
    std::error_code error;
    // The folders that are not there yet, the deepest first: a failed export takes them away.
    for (std::filesystem::path f = folder; !f.empty() && !std::filesystem::exists(f, error);
         f = f.parent_path())
      job->madeFolders_.push_back(f);
    if (!job->madeFolders_.empty()) {
      std::filesystem::create_directories(folder, error);
      if (error) {
        refuse("cannot make the folder " + folder.string() + ": " + error.message(), status);
        // create_directories may have made some of the folders before it failed.
        job->removeMadeFolders();
        return nullptr;
      }
    }
  }
  // A folder that cannot take the file is found now, before any work.
  if (OutputFile probe(target); !probe.open()) {
    refuse("cannot write " + target.string() + ": " + probe.reason(), status);
    job->removeMadeFolders();
    return nullptr;
  }
  return job;
}

std::optional<uint64_t> ExportJob::endLimit() const {
  if (!settings_.durationMicros) return std::nullopt;
  // The show plays from its beginning, so the limit counts from there: --start 10 with --duration
  // 5 ends at 15 seconds.
  return settings_.startMicros + *settings_.durationMicros;
}

void ExportJob::boundDryRun(HeadlessSettings& settings) const {
  settings.endMicros = std::min(endLimit().value_or(kDryRunBoundMicros), kDryRunBoundMicros);
}

// A false return means the export must not go on, with status set and the made folders removed. A
// signal is tested first, since the end time of an interrupted dry run says nothing about the
// show.
bool ExportJob::measured(const DryRunResult& dry, int& status) {
  const auto cleanUp = [this] { removeMadeFolders(); };
  if (dry.stoppedBySignal) {
    std::cerr << "projector: stopped before the export began; nothing was written\n";
    cleanUp();
    status = 0;
    return false;
  }
  if (dry.status != 0) {
    cleanUp();
    status = dry.status;
    return false;
  }
  // Reaching the bound is fine when the user's own limit lies at or below it. With --duration 7200
  // the limit lies beyond the hour, so a show still running there is refused.
  const bool boundedByUser = (endLimit() && *endLimit() <= kDryRunBoundMicros) ||
                             (maxTicks_ && microsOfBiosTick(*maxTicks_) <= kDryRunBoundMicros);
  if (dry.endMicros >= kDryRunBoundMicros && !boundedByUser) {
    std::cerr << "projector: the show does not end within an hour of virtual time, so it cannot "
                 "be exported; end it with R=1, --max-ticks, --duration or a key script\n";
    cleanUp();
    status = kUsageError;
    return false;
  }
  // This also guards the unsigned subtraction below: a show ending at 8 seconds with --start 10
  // would wrap round.
  if (dry.endMicros <= settings_.startMicros) {
    std::cerr << "projector: the show ends at " << seconds(dry.endMicros)
              << (settings_.startMicros ? ", before --start" : "")
              << "; there is nothing to export\n";
    cleanUp();
    status = kUsageError;
    return false;
  }
  lengthMicros_ = dry.endMicros - settings_.startMicros;
  return true;
}

void ExportJob::removeMadeFolders() {
  // Only empty folders go: whatever else was put into them meanwhile stays.
  std::error_code ignored;
  for (const std::filesystem::path& folder : madeFolders_) std::filesystem::remove(folder, ignored);
  madeFolders_.clear();
}

void ExportJob::failed(const ExportError& error) {
  // The first error is kept, as later ones may only follow from it.
  if (!failure_) failure_ = error.what();
}

void ExportJob::follow(HeadlessSettings& settings, SpeakerStream& speaker) {
  if (const auto end = endLimit()) {
    settings.endMicros = *end;
    settings.endReason = "the end of the exported stretch (--duration) reached";
  }
  // The hooks hold this job by pointer, so it must outlive the run.
  settings.beforeAdvance.push_back([this](uint64_t from, uint64_t to) {
    // Errors from begin() and from the sound relay are only recorded; the run ends for them here,
    // at the next advance of the clock.
    if (failure_) throw QuitRequest{};
    if (!follower_) return;
    try {
      follower_->beforeAdvance(from, to);
    } catch (const ExportError& error) {
      failed(error);
      throw QuitRequest{};
    }
    const uint64_t done = follower_->coveredMicros() - settings_.startMicros;
    progress_->update(done);
    // The run ends here (the dry run found so) and says why: the bar leaves its line first.
    if (done >= lengthMicros_) progress_->end();
  });
  // The same for an end that a signal or a limit of real time brings.
  settings.interruptCheck = [inner = std::move(settings.interruptCheck), this] {
    if (!inner) return;
    try {
      inner();
    } catch (const QuitRequest&) {
      if (progress_) progress_->end();
      throw;
    }
  };
  sound_.job = this;
  if (isVideo(settings_.kind)) speaker.addSink(sound_);
}

void ExportJob::SoundRelay::consume(std::span<const int16_t> samples) {
  if (!job->follower_ || job->failure_) return;
  try {
    job->follower_->consume(samples);
  } catch (const ExportError& error) {
    // Recorded, not thrown on: the clock hook ends the run.
    job->failed(error);
  }
}

void ExportJob::begin(const PlanarDisplay& display, DisplayKind kind) {
  // GIF and PNG frames have their pixels stretched to the display's shape, while video is given
  // the pixel aspect instead.
  const bool stretch = settings_.keepAspect && !isVideo(settings_.kind);
  const AspectHandling aspect = !settings_.keepAspect ? AspectHandling::SquarePixels
                                : stretch             ? AspectHandling::StretchToFourThree
                                                      : AspectHandling::PixelAspect;
  OutputGeometry geometry = outputGeometry(kind, settings_.scale, aspect);
  try {
    switch (settings_.kind) {
      case ExportKind::Gif:
        writer_ = std::make_unique<GifWriter>(settings_.path, std::move(geometry), loopForever_,
                                              threads_);
        break;
      case ExportKind::PngPattern:
        writer_ = std::make_unique<PngSequenceWriter>(settings_.path, std::move(geometry),
                                                      settings_.startMicros, threads_);
        break;
      default:
        // check() loaded video_ for the video kinds, the ones that come here.
        writer_ = video_->open(settings_, std::move(geometry), threads_);
        break;
    }
  } catch (const ExportError& error) {
    failed(error);
    return;
  }
  // Made last because it writes into *writer_. After a failed opening it stays null, as does the
  // progress bar, and the hooks allow for that.
  follower_ = std::make_unique<ExportFollower>(display, kind, settings_.startMicros,
                                               VideoWriter::kSampleRate, *writer_);
  progress_ =
      std::make_unique<ProgressBar>(!settings_.quiet && ::isatty(STDERR_FILENO), lengthMicros_);
}

int ExportJob::complete(uint64_t endMicros, bool stoppedBySignal, int runStatus) {
  if (progress_) progress_->end();
  // Stopped before --start, so no stretch was played: the writer is dropped without finish().
  if (stoppedBySignal && endMicros <= settings_.startMicros && !failure_) {
    writer_.reset();
    removeMadeFolders();
    std::cerr << "projector: stopped before the export began; nothing was written\n";
    return runStatus;
  }
  if (!failure_ && writer_) {
    try {
      writer_->finish(endMicros > settings_.startMicros ? endMicros - settings_.startMicros : 0);
    } catch (const ExportError& error) {
      failed(error);
    }
  }
  if (failure_) {
    writer_.reset();  // removes what it wrote
    // The folders go after the writer, since only empty ones can be removed.
    removeMadeFolders();
    std::cerr << "projector: an output could not be written: " << printableText(*failure_) << "\n";
    return kOutputFailed;
  }
  // The subtraction cannot wrap: a stop at 12 seconds with --start 10 reports "2.000 s".
  if (stoppedBySignal)
    std::cerr << "projector: the export ends early, at "
              << seconds(endMicros - std::min(endMicros, settings_.startMicros)) << " of "
              << seconds(lengthMicros_) << ": " << settings_.path << " holds what was played\n";
  return runStatus;
}

}  // namespace projector
