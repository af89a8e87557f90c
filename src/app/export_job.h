#pragma once
// --export: a headless run written to a video, a GIF or a PNG pattern. The options and the
// output are checked first, a dry run on the same virtual clock measures the show (and refuses
// one that does not end), and then the real run is followed frame by frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "display/planar_display.h"
#include "export/export_follower.h"
#include "export/export_settings.h"
#include "export/export_writer.h"
#include "export/progress_bar.h"
#include "export/video_writer.h"
#include "platform/headless/headless_host.h"
#include "sound/speaker_stream.h"

namespace projector {

inline constexpr int kOutputFailed = 3;  // "an output could not be written"
// A show that has not ended after this much virtual time is taken to be endless.
inline constexpr uint64_t kDryRunBoundMicros = 3600ull * 1000000;

struct DryRunResult {
  int status = 0;
  uint64_t endMicros = 0;
  bool stoppedBySignal = false;
};

class ExportJob {
 public:
  // Checks the options and that the output can be written; nothing, having said why and set
  // `status` to 2, when the export is refused.
  static std::unique_ptr<ExportJob> check(const CommandLine& cl, int& status);

  // The bounds of the dry run.
  void boundDryRun(HeadlessSettings& settings) const;
  // What the dry run found; false with the status to end with when there is nothing to export.
  bool measured(const DryRunResult& dry, int& status);

  // The real run: its end, and the followers of its clock (the page and the speaker).
  void follow(HeadlessSettings& settings, SpeakerStream& speaker);
  // Opens the output once the run's display exists.
  void begin(const PlanarDisplay& display, DisplayKind kind);
  // After the run: completes the file. The status to end with: the run's, or 3 when the
  // output could not be written.
  int complete(uint64_t endMicros, bool stoppedBySignal, int runStatus);

 private:
  explicit ExportJob(ExportSettings settings) : settings_(std::move(settings)) {}
  std::optional<uint64_t> endLimit() const;
  void failed(const ExportError& error);
  void removeMadeFolders();

  // The speaker's samples, passed to the export once it has begun.
  struct SoundRelay : SampleSink {
    ExportJob* job = nullptr;
    void consume(std::span<const int16_t> samples) override;
  };

  ExportSettings settings_;
  SoundRelay sound_;
  bool loopForever_ = true;
  std::optional<uint64_t> maxTicks_;
  uint64_t lengthMicros_ = 0;  // the exported stretch, from the dry run
  unsigned threads_ = 1;
  const VideoModule* video_ = nullptr;  // the encoders, for a video export
  std::unique_ptr<ExportWriter> writer_;
  std::unique_ptr<ExportFollower> follower_;
  std::unique_ptr<ProgressBar> progress_;
  std::optional<std::string> failure_;
  std::vector<std::filesystem::path> madeFolders_;  // by this export, the deepest first
};

}  // namespace projector
