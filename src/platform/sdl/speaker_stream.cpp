#include "platform/sdl/speaker_stream.h"

#include <algorithm>

namespace projector {
namespace {

// Silence until the speaker synthesiser is joined to the desktop host.
class SilentSpeakerStream : public SpeakerStream {
 public:
  void push(const SpeakerEvent&) override {}
  void render(std::span<int16_t> samples) override { std::fill(samples.begin(), samples.end(), 0); }
};

}  // namespace

std::unique_ptr<SpeakerStream> makeSpeakerStream(int) {
  return std::make_unique<SilentSpeakerStream>();
}

}  // namespace projector
