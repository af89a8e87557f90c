/*
 * Plays speaker events through an audio device that asks for samples on its own thread. The
 * posting side appends events stamped with host time to pending_ under the mutex. Each callback
 * swaps that list for its own empty one, turns the stamps into stream time and pushes the events
 * to the synthesiser before it renders. Once the device runs, clock_, synth_, delivery_ and
 * samplesRendered_ belong to the callback, so they take no lock.
 */
#include "platform/sdl/audio_output.h"

#include "platform/sdl/quiet_stderr.h"

namespace projector {

AudioOutput::AudioOutput(const HostTime& time)
    : time_(time), synth_(kSampleRate), clock_(kSampleRate, kBufferSamples) {
  constexpr std::size_t kEventsPerBuffer = 4096;
  // Both lists get the room, because the swap in fill() makes them trade places.
  pending_.reserve(kEventsPerBuffer);
  delivery_.reserve(kEventsPerBuffer);
}

AudioOutput::~AudioOutput() {
  // The device goes first, since its callback uses the other members.
  device_.reset();
}

bool AudioOutput::open(std::string& error) {
  const QuietStderr quiet;
  subsystem_ = std::make_unique<sdl::Subsystem>(SDL_INIT_AUDIO);
  if (!subsystem_->ok()) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &AudioOutput::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // The synthesiser renders at exactly this rate and format; SDL converts for the device.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (id == 0) {
    error = SDL_GetError();
    return false;
  }
  device_ = std::make_unique<sdl::AudioDevice>(id);
  // The device opens paused, so the clock can be replaced here before a callback reads it.
  clock_ = AudioClock(kSampleRate, obtained.samples > 0 ? obtained.samples : kBufferSamples);
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void AudioOutput::post(const SpeakerEvent& event) {
  if (!device_) return;
  const std::lock_guard lock(mutex_);
  pending_.push_back(event);
}

void AudioOutput::setDivisor(uint16_t divisor, uint64_t atMicros) {
  post({SpeakerEvent::Kind::Divisor, divisor, atMicros});
}
void AudioOutput::speakerOn(uint64_t atMicros) {
  post({SpeakerEvent::Kind::On, 0, atMicros});
}
void AudioOutput::speakerOff(uint64_t atMicros) {
  post({SpeakerEvent::Kind::Off, 0, atMicros});
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  static_cast<AudioOutput*>(self)->fill(
      {samples, static_cast<std::size_t>(bytes) / sizeof(int16_t)});
}

void AudioOutput::fill(std::span<int16_t> samples) {
  clock_.observe(samplesRendered_, time_.nowMicros());
  {
    // Only the swap holds the lock, so post() does not wait for the synthesis.
    const std::lock_guard lock(mutex_);
    delivery_.swap(pending_);
  }
  for (SpeakerEvent event : delivery_) {
    event.atMicros = clock_.streamMicros(event.atMicros);
    synth_.push(event);
  }
  delivery_.clear();
  synth_.render(samples);
  samplesRendered_ += samples.size();
}

}  // namespace projector
