/*
 * Keeps speaker events in the order they were reported and leaves synthesis to writeWav(), which
 * replays them through a fresh stream, so one recording can be written again at another rate or
 * length.
 */
#include "platform/headless/speaker_recorder.h"

#include "platform/headless/wav_writer.h"
#include "sound/speaker_stream.h"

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
  SpeakerStream stream(sampleRate);
  WavWriter wav;
  if (!wav.open(path, stream.sampleRate())) return false;
  stream.addSink(wav);
  for (const SpeakerEvent& event : events_) stream.push(event);
  stream.finish(endMicros);
  // A write error during the replay shows only here, since consume() returns nothing.
  return wav.finish();
}

}  // namespace projector
