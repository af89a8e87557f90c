/*
 * Keeps one offset from host time to stream time, set by the first render and replaced only when
 * the largest value of a full window differs from it by more than the resync limit, so small
 * jitter does not shift events.
 */
#include "platform/sdl/audio_clock.h"

#include <algorithm>

namespace projector {

int64_t AudioClock::wantedOffset(uint64_t samplesBefore, uint64_t hostNow) const {
  // The samples rendered now are heard once the buffer already queued has played.
  const auto streamNow =
      static_cast<int64_t>(samplesBefore * 1000000 / static_cast<uint64_t>(rate_));
  const int64_t queuedMicros = static_cast<int64_t>(bufferSamples_) * 1000000 / rate_;
  // At 48000 Hz, with 48000 samples rendered, a 480-sample buffer and the host at 900000: 1000000
  // - 900000 - 10000 + 30000 = 120000.
  return streamNow - static_cast<int64_t>(hostNow) - queuedMicros + kLeadMicros;
}

void AudioClock::observe(uint64_t samplesBefore, uint64_t hostNow) {
  const int64_t wanted = wantedOffset(samplesBefore, hostNow);
  if (!anchored_) {
    offset_ = wanted;
    anchored_ = true;
    return;
  }
  windowLargest_ = rendersInWindow_ == 0 ? wanted : std::max(windowLargest_, wanted);
  if (++rendersInWindow_ < kRendersPerWindow) return;
  rendersInWindow_ = 0;
  const int64_t moved = windowLargest_ - offset_;
  if (moved > kResyncMicros || moved < -kResyncMicros) offset_ = windowLargest_;
}

uint64_t AudioClock::streamMicros(uint64_t hostMicros) const {
  const int64_t t = static_cast<int64_t>(hostMicros) + offset_;
  return t < 0 ? 0 : static_cast<uint64_t>(t);
}

}  // namespace projector
