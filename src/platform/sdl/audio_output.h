#pragma once
// The speaker on the desktop: tone-generator events from the engine go, time-stamped, to the
// speaker synthesiser, which the audio device's thread renders a little behind real time.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/tone_generator.h"
#include "platform/sdl/audio_clock.h"
#include "platform/sdl/host_time.h"
#include "platform/sdl/sdl_handles.h"
#include "sound/speaker_synth.h"

namespace projector {

class AudioOutput : public ToneGenerator {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kBufferSamples = 512;  // about 11 ms a buffer

  explicit AudioOutput(const HostTime& time);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default audio device and starts it. False, with the reason, when there is none.
  bool open(std::string& error);

  void setDivisor(uint16_t divisor, uint64_t atMicros) override;
  void speakerOn(uint64_t atMicros) override;
  void speakerOff(uint64_t atMicros) override;

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  void fill(std::span<int16_t> samples);
  void post(const SpeakerEvent& event);

  const HostTime& time_;
  SpeakerSynth synth_;  // used by the audio thread only
  AudioClock clock_;
  uint64_t samplesRendered_ = 0;
  std::mutex mutex_;
  std::vector<SpeakerEvent> pending_;   // host time stamps, filled by the engine's thread
  std::vector<SpeakerEvent> delivery_;  // the audio thread's side of the swap
  std::unique_ptr<sdl::Subsystem> subsystem_;
  std::unique_ptr<sdl::AudioDevice> device_;  // last: its callback stops before the rest goes
};

}  // namespace projector
