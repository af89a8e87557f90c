#pragma once
// Follows a run on the virtual clock for an export: before the clock moves on, the page as it
// stands is what every instant up to the new time shows, so a changed page becomes a picture
// of the export from the moment it was drawn. Instants before the export's start are skipped;
// the speaker's samples are passed on from the same instant.

#include <cstdint>
#include <span>

#include "display/planar_display.h"
#include "export/export_writer.h"
#include "export/shown_picture.h"
#include "sound/speaker_stream.h"

namespace projector {

class ExportFollower : public SampleSink {
 public:
  ExportFollower(const PlanarDisplay& display, DisplayKind kind, uint64_t startMicros,
                 uint32_t sampleRate, ExportWriter& writer);

  // The run's clock is about to move from `from` to `to`.
  void beforeAdvance(uint64_t from, uint64_t to);
  // Speaker samples of the run from its start; those before the export's start are dropped.
  void consume(std::span<const int16_t> samples) override;
  // Virtual time of the run that the export has covered so far.
  uint64_t coveredMicros() const { return covered_; }

 private:
  const PlanarDisplay& display_;
  DisplayKind kind_;
  uint64_t start_;
  uint64_t soundSamplesToSkip_;
  ExportWriter& writer_;
  PageWatcher watcher_;
  uint64_t covered_ = 0;
};

}  // namespace projector
