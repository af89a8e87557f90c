/*
 * Passes a run's changed pages and speaker samples to the writer, both shifted so that the
 * export's start becomes time 0.
 */
#include "export/export_follower.h"

#include <algorithm>

namespace projector {

ExportFollower::ExportFollower(const PlanarDisplay& display, DisplayKind kind, uint64_t startMicros,
                               uint32_t sampleRate, ExportWriter& writer)
    : display_(display),
      kind_(kind),
      start_(startMicros),
      soundSamplesToSkip_(SpeakerStream::samplesCovering(startMicros, sampleRate)),
      writer_(writer),
      covered_(startMicros) {}

void ExportFollower::beforeAdvance(uint64_t from, uint64_t to) {
  if (to <= start_) return;
  // A page first seen in a move across the start is shown at 0: with start 500, a move from 300
  // gives max(300, 500) - 500.
  if (watcher_.look(display_, kind_))
    writer_.show(watcher_.picture(), std::max(from, start_) - start_);
  covered_ = to;
}

void ExportFollower::consume(std::span<const int16_t> samples) {
  if (!writer_.takesSound()) return;
  const auto skip =
      static_cast<std::size_t>(std::min<uint64_t>(soundSamplesToSkip_, samples.size()));
  // The count runs down across blocks: with 100 to skip and blocks of 64, the first is dropped
  // whole and the second loses 36.
  soundSamplesToSkip_ -= skip;
  if (skip < samples.size()) writer_.sound(samples.subspan(skip));
}

}  // namespace projector
