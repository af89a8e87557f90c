/*
 * Collects speaker events with their microsecond stamps, then replays the whole list through a
 * fresh synthesiser into a WAV file, leaving the recording unchanged.
 */
#include "sound/speaker_recorder.h"

#include <algorithm>
#include <array>

#include "sequence/clock.h"
#include "sound/wav_writer.h"

namespace projector {

void SpeakerRecorder::setDivisor(uint16_t divisor, uint64_t atMicros) {
  events_.push_back({SpeakerEvent::Kind::Divisor, divisor, atMicros});
}
void SpeakerRecorder::speakerOn(uint64_t atMicros) {
  events_.push_back({SpeakerEvent::Kind::On, 0, atMicros});
}
void SpeakerRecorder::speakerOff(uint64_t atMicros) {
  events_.push_back({SpeakerEvent::Kind::Off, 0, atMicros});
}

bool SpeakerRecorder::writeWav(const std::string& path, uint64_t endMicros,
                               uint32_t sampleRate) const {
  SpeakerSynth synth(sampleRate);
  for (const SpeakerEvent& event : events_) synth.push(event);
  // Offline every event is known in advance, so the latency of the steps can be taken out.
  synth.skip(SpeakerSynth::kLatencySamples);
  // The synthesiser clamps the requested rate, so the length and the WAV file must use its value:
  // 4,000 becomes 8,000.
  const uint32_t rate = synth.sampleRate();
  constexpr uint64_t kMicrosPerSecond = 1000000;
  // Rounds up to keep a partial last sample: 1,001 us at 48,000 Hz is 48.048 samples, so 49.
  const auto total = static_cast<uint64_t>(
      (static_cast<WideUnsigned>(endMicros) * rate + kMicrosPerSecond - 1) / kMicrosPerSecond);

  WavWriter wav;
  if (!wav.open(path, rate)) return false;
  std::array<int16_t, 4096> block{};
  bool ok = true;
  for (uint64_t done = 0; done < total && ok;) {
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(total - done, block.size()));
    const std::span<int16_t> part(block.data(), n);
    synth.render(part);
    ok = wav.write(part);
    done += n;
  }
  // finish() stands first so that it still runs after a failed write; && would otherwise skip it.
  return wav.finish() && ok;
}

}  // namespace projector
