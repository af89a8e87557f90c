#include "sound/speaker_stream.h"

#include <algorithm>
#include <array>

#include "host/clock.h"

namespace projector {
namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;

}  // namespace

SpeakerStream::SpeakerStream(uint32_t sampleRate) : synth_(sampleRate) {}

void SpeakerStream::setDivisor(uint16_t divisor, uint64_t atMicros) {
  push({SpeakerEvent::Kind::Divisor, divisor, atMicros});
}
void SpeakerStream::speakerOn(uint64_t atMicros) {
  push({SpeakerEvent::Kind::On, 0, atMicros});
}
void SpeakerStream::speakerOff(uint64_t atMicros) {
  push({SpeakerEvent::Kind::Off, 0, atMicros});
}
void SpeakerStream::push(const SpeakerEvent& event) {
  if (active()) synth_.push(event);
}

uint64_t SpeakerStream::samplesCovering(uint64_t micros, uint32_t sampleRate) {
  return static_cast<uint64_t>(
      (static_cast<WideUnsigned>(micros) * sampleRate + kMicrosPerSecond - 1) / kMicrosPerSecond);
}

void SpeakerStream::renderUntil(uint64_t micros) {
  if (!active()) return;
  // An event at `micros` or later lands on a generator tick at or after this one. The
  // synthesiser renders sample s once it knows every event before the first tick of sample
  // s + 1, so every sample that ends by this tick is settled.
  const auto tick =
      static_cast<uint64_t>(static_cast<WideUnsigned>(micros) * kTimerHz / kMicrosPerSecond);
  const auto settled =
      static_cast<uint64_t>(static_cast<WideUnsigned>(tick) * synth_.sampleRate() / kTimerHz);
  if (settled > SpeakerSynth::kLatencySamples) deliverTo(settled - SpeakerSynth::kLatencySamples);
}

void SpeakerStream::finish(uint64_t endMicros) {
  if (!active()) return;
  deliverTo(samplesCovering(endMicros, synth_.sampleRate()));
}

void SpeakerStream::deliverTo(uint64_t outputSamples) {
  if (!latencySkipped_) {
    synth_.skip(SpeakerSynth::kLatencySamples);
    latencySkipped_ = true;
  }
  std::array<int16_t, 4096> block{};
  while (delivered_ < outputSamples) {
    const auto n =
        static_cast<std::size_t>(std::min<uint64_t>(outputSamples - delivered_, block.size()));
    const std::span<int16_t> part(block.data(), n);
    synth_.render(part);
    for (SampleSink* sink : sinks_) sink->consume(part);
    delivered_ += n;
  }
}

}  // namespace projector
