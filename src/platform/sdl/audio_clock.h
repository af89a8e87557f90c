#pragma once
// Ties the audio stream's time line to the host clock. An event stamped at host time t is
// heard at about t + kLeadMicros: far enough ahead that it has arrived before the audio thread
// renders its samples, near enough to stay well under 50 ms. The sound card's crystal and the
// host clock drift apart over a long show, so the relation is checked again over each window
// of renders and started anew when it has moved by more than kResyncMicros. A render that
// comes late (the audio thread was not scheduled at once) only makes the relation look
// smaller, so the largest value of a window is the one that counts.

#include <cstdint>

namespace projector {

class AudioClock {
 public:
  static constexpr int64_t kLeadMicros = 30000;
  static constexpr int64_t kResyncMicros = 15000;
  static constexpr int kRendersPerWindow = 128;  // about 1.4 s of 512-sample buffers

  AudioClock(int sampleRate, int bufferSamples)
      : rate_(sampleRate), bufferSamples_(bufferSamples) {}

  // Called by each render: `samplesBefore` samples have been rendered before this one, and the
  // host clock reads `hostNow`.
  void observe(uint64_t samplesBefore, uint64_t hostNow);
  // Where an event stamped at host time `hostMicros` lies on the stream's time line.
  uint64_t streamMicros(uint64_t hostMicros) const;
  bool anchored() const { return anchored_; }
  int64_t offsetMicros() const { return offset_; }

 private:
  int64_t wantedOffset(uint64_t samplesBefore, uint64_t hostNow) const;
  int rate_;
  int bufferSamples_;
  bool anchored_ = false;
  int64_t offset_ = 0;  // stream time minus host time
  int64_t windowLargest_ = 0;
  int rendersInWindow_ = 0;
};

}  // namespace projector
