#pragma once
// The speaker of a run on a virtual clock, synthesised as time advances: every event goes to
// the synthesiser as it happens, and the samples that no later event can change any more are
// handed to the sinks (a WAV file, an export's sound track) at once. Nothing of the run's sound
// is kept beyond the synthesiser's own few milliseconds, so memory does not grow with the
// length of a show. With no sink the events are dropped.
//
// Output sample i is the sound at time i / sampleRate of the run, the same samples that an
// offline render of all the events gives (the synthesiser's latency is taken out).

#include <cstdint>
#include <span>
#include <vector>

#include "sound/speaker_synth.h"
#include "host/tone_generator.h"

namespace projector {

class SampleSink {
 public:
  virtual ~SampleSink() = default;
  // The next samples of the run, in order.
  virtual void consume(std::span<const int16_t> samples) = 0;
};

class SpeakerStream : public ToneGenerator {
 public:
  explicit SpeakerStream(uint32_t sampleRate = SpeakerSynth::kDefaultSampleRate);

  // A sink gets every sample from the start of the run; add sinks before the first render.
  void addSink(SampleSink& sink) { sinks_.push_back(&sink); }
  bool active() const { return !sinks_.empty(); }
  uint32_t sampleRate() const { return synth_.sampleRate(); }

  void setDivisor(uint16_t divisor, uint64_t atMicros) override;
  void speakerOn(uint64_t atMicros) override;
  void speakerOff(uint64_t atMicros) override;
  void push(const SpeakerEvent& event);

  // Every event before `micros` has been given: passes on the samples they settle.
  void renderUntil(uint64_t micros);
  // The run ended at `endMicros` and no event follows: passes on the rest, so that the sinks
  // have had exactly the samples of [0, endMicros), the last one rounded up.
  void finish(uint64_t endMicros);
  // Samples handed to the sinks so far.
  uint64_t samplesDelivered() const { return delivered_; }

  // Samples that cover [0, micros) at a rate, the last one rounded up.
  static uint64_t samplesCovering(uint64_t micros, uint32_t sampleRate);

 private:
  void deliverTo(uint64_t outputSamples);

  SpeakerSynth synth_;
  std::vector<SampleSink*> sinks_;
  uint64_t delivered_ = 0;
  bool latencySkipped_ = false;
};

}  // namespace projector
