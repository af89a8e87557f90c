#include "sound/speaker_recorder.h"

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
bool SpeakerRecorder::writeWav(const std::string&, uint64_t) const { return false; }

}  // namespace projector
