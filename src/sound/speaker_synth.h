#pragma once
// The speaker synthesiser shared by both hosts: turns time-stamped tone-generator events into
// 16-bit PCM. The generator is modelled as an exact counter in its own 1,193,182 Hz clock
// (square-wave mode: high for ceil(N/2) counts, low for floor(N/2); a new divisor takes
// effect at the next half-period), every level change is placed at its sub-sample position as
// a band-limited step, and the steps are integrated with a slight leak so no DC builds up.
// When the sound stops, what the leak has not yet taken away is ramped to rest over a few
// milliseconds. The same events always give the same samples.
//
// Streaming use: give events as they happen (in time order), call render() for the next
// samples. Output sample i is the sound at time i / sampleRate, delayed by kLatencySamples; to
// render a sample the synthesiser must already know every event before it, so a host that
// renders in real time renders a little behind the clock (or stamps events a little ahead).
// Events stamped before what has been rendered take effect at once. Not thread-safe.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "host/tone_generator.h"

namespace projector {

struct SpeakerEvent {
  enum class Kind : uint8_t { Divisor, On, Off } kind;
  uint16_t divisor;
  uint64_t atMicros;
  friend bool operator==(const SpeakerEvent&, const SpeakerEvent&) = default;
};

class SpeakerSynth : public ToneGenerator {
 public:
  static constexpr uint32_t kDefaultSampleRate = 48000;
  static constexpr uint32_t kMinSampleRate = 8000;
  static constexpr uint32_t kMaxSampleRate = 192000;
  static constexpr int kHalfTaps = 16;
  static constexpr int kLatencySamples = kHalfTaps;
  static constexpr int kAmplitude = 10000;  // peak level of the square wave in output units
  static constexpr uint64_t kRestRampMicros = 3000;

  // The rate is kept within kMinSampleRate..kMaxSampleRate.
  explicit SpeakerSynth(uint32_t sampleRate = kDefaultSampleRate);

  void setDivisor(uint16_t divisor, uint64_t atMicros) override;
  void speakerOn(uint64_t atMicros) override;
  void speakerOff(uint64_t atMicros) override;
  void push(const SpeakerEvent& event);

  // The next out.size() samples.
  void render(std::span<int16_t> out);
  // Renders and drops the next `samples` samples (to take the latency out of an offline render).
  void skip(uint64_t samples);

  uint32_t sampleRate() const { return rate_; }
  uint64_t samplesRendered() const { return position_; }
  // Silent from here on until the next event: nothing sounds, nothing waits, output at rest.
  bool atRest() const;

 private:
  static constexpr int kTaps = 2 * kHalfTaps;
  static constexpr int kPhases = 64;
  static constexpr uint32_t kRingSize = 4096;
  static constexpr uint32_t kMaxChunk = 1024;

  struct QueuedEvent {
    SpeakerEvent::Kind kind;
    uint32_t reload;
    uint64_t tick;
  };

  void buildKernel();
  void buildRamp();
  bool silentUntilNextEvent() const;
  void renderChunk(std::span<int16_t> out);
  void advanceTo(uint64_t tick);
  void runCounterTo(uint64_t tick);
  void apply(const QueuedEvent& event);
  void setLevel(uint64_t tick, int32_t level);
  void addStep(uint64_t tick, int32_t delta);
  int32_t counterLevel() const;
  bool ultrasonic(uint32_t reload) const { return reload <= ultrasonicReload_; }
  uint64_t tickOfMicros(uint64_t micros) const;
  uint64_t firstTickOfSample(uint64_t sample) const;

  uint32_t rate_;
  uint32_t ultrasonicReload_;  // divisors at or below this sound above half the sample rate
  std::array<std::array<int32_t, kTaps>, kPhases> kernel_{};
  std::vector<int32_t> ramp_;  // rest ramp gain, 1.0 = 65,536, falling to 0

  // The counter, in its own clock.
  bool running_ = false;
  bool high_ = true;
  uint32_t reload_ = 65536;
  uint32_t pendingReload_ = 0;  // 0: none
  uint64_t cycleStart_ = 0;
  uint64_t nextEdge_ = 0;
  uint64_t counterTick_ = 0;  // every edge before it has been placed
  int32_t level_ = 0;         // the level placed last (ideal, before band-limiting)

  std::deque<QueuedEvent> events_;
  uint64_t lastQueuedTick_ = 0;

  // Output: deltas waiting to be integrated, by sample index modulo kRingSize.
  std::array<int64_t, kRingSize> ring_{};
  uint64_t lastDeltaSample_ = 0;  // highest sample index holding a delta
  bool anyDelta_ = false;
  int64_t accumulator_ = 0;  // integrated level, scaled by 2^15
  uint64_t position_ = 0;    // next sample to render

  bool rampScheduled_ = false;
  uint64_t rampStart_ = 0;
  int64_t rampFrom_ = 0;
};

}  // namespace projector
