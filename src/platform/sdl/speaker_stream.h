#pragma once
// What the audio device plays: speaker events in, samples out, on the stream's own time line
// (microsecond 0 is the first sample). Rendering runs on the audio thread; the caller keeps
// the two sides apart.

#include <cstdint>
#include <memory>
#include <span>

#include "sound/speaker_recorder.h"

namespace projector {

class SpeakerStream {
 public:
  virtual ~SpeakerStream() = default;
  // Events arrive in time order; one that lies before the samples already rendered takes
  // effect at the next sample.
  virtual void push(const SpeakerEvent& event) = 0;
  virtual void render(std::span<int16_t> samples) = 0;
};

// The speaker synthesiser for `sampleRate` samples a second.
std::unique_ptr<SpeakerStream> makeSpeakerStream(int sampleRate);

}  // namespace projector
