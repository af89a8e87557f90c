#pragma once
// A tone generator that keeps every time-stamped event: for tests and tools that look at what
// the speaker was told. A run keeps nothing of its sound (sound/speaker_stream.h streams it).

#include <cstdint>
#include <string>
#include <vector>

#include "host/tone_generator.h"
#include "sound/speaker_synth.h"

namespace projector {

class SpeakerRecorder : public ToneGenerator {
 public:
  void setDivisor(uint16_t divisor, uint64_t atMicros) override;
  void speakerOn(uint64_t atMicros) override;
  void speakerOff(uint64_t atMicros) override;
  const std::vector<SpeakerEvent>& events() const { return events_; }
  // Synthesises everything up to endMicros into a mono 16-bit WAV file whose sample i is the
  // sound at time i / sampleRate of the run. False on failure.
  bool writeWav(const std::string& path, uint64_t endMicros,
                uint32_t sampleRate = SpeakerSynth::kDefaultSampleRate) const;

 private:
  std::vector<SpeakerEvent> events_;
};

}  // namespace projector
