#include "sound/speaker.h"

#include <algorithm>

#include "sound/noise_generator.h"

namespace projector {
namespace {

constexpr uint16_t kMaxToneLength = 460;
constexpr uint16_t kMaxToneTicks = 255;

constexpr uint32_t kAlarmDivisorBase = 1331000;
constexpr uint16_t kAlarmBeeps = 10;
constexpr uint16_t kAlarmFirstPitch = 1536;
constexpr uint16_t kAlarmPitchStep = 50;
constexpr uint16_t kAlarmFirstUnits = 10;

// Every event goes to the tone generator with its time. If a wait is cut short (the window is
// closed, a headless time limit is reached) the speaker is still switched off on the way out,
// never before an event already given.
class Speaker {
 public:
  Speaker(ToneGenerator* generator, Clock& clock) : clock_(clock), generator_(generator) {}
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker() {
    if (on_) off(std::max(clock_.nowMicros(), last_));
  }

  void setDivisor(uint16_t divisor, uint64_t at) {
    stamp(at);
    if (generator_) generator_->setDivisor(divisor, at);
  }
  void on(uint64_t at) {
    stamp(at);
    on_ = true;
    if (generator_) generator_->speakerOn(at);
  }
  void off(uint64_t at) {
    stamp(at);
    on_ = false;
    if (generator_) generator_->speakerOff(at);
  }
  void sleepUntil(uint64_t at) { clock_.sleepUntilMicros(at); }

 private:
  void stamp(uint64_t at) { last_ = std::max(last_, at); }
  Clock& clock_;
  ToneGenerator* generator_;
  bool on_ = false;
  uint64_t last_ = 0;
};

}  // namespace

uint16_t toneTicks(uint16_t length) {
  if (length > kMaxToneLength) return kMaxToneTicks;
  const auto ticks = static_cast<uint16_t>((length * 10u) / 18u);
  return ticks == 0 ? 1 : ticks;
}

void tone(ToneGenerator* generator, Clock& clock, uint16_t divisor, uint16_t length) {
  Speaker speaker(generator, clock);
  const uint64_t start = clock.nowMicros();
  speaker.on(start);
  speaker.setDivisor(divisor, start);
  // The tone lasts its ticks from its start, whatever the phase of the timer tick; the
  // accelerator does not shorten it.
  const uint64_t end = start + microsOfBiosTick(toneTicks(length));
  speaker.sleepUntil(end);
  speaker.off(end);
}

void noiseBurst(ToneGenerator* generator, Clock& clock, uint16_t lowestHz, uint16_t highestHz,
                uint16_t steps) {
  Speaker speaker(generator, clock);
  NoiseGenerator noise(lowestHz, highestHz);
  const uint64_t start = clock.nowMicros();
  speaker.setDivisor(divisorOfPitch(highestHz), start);
  speaker.on(start);
  // Each step lasts as long as computing it takes; the events carry those times and the burst
  // is waited for once, so no host needs sleeps of a few microseconds.
  for (uint16_t i = 1; i <= steps; ++i)
    speaker.setDivisor(divisorOfPitch(noise.nextPitch()), start + i * kNoiseStepMicros);
  const uint64_t end = start + (static_cast<uint64_t>(steps) + 1) * kNoiseStepMicros;
  speaker.sleepUntil(end);
  speaker.off(end);
}

void alarm(ToneGenerator* generator, Clock& clock) {
  Speaker speaker(generator, clock);
  uint64_t at = clock.nowMicros();
  for (uint16_t k = 0; k < kAlarmBeeps; ++k) {
    const auto pitch = static_cast<uint16_t>(kAlarmFirstPitch + kAlarmPitchStep * k);
    const auto units = static_cast<uint16_t>(kAlarmFirstUnits - k);
    speaker.setDivisor(static_cast<uint16_t>(kAlarmDivisorBase / pitch), at);
    speaker.on(at);
    at += units * kAlarmUnitMicros;
    // The speaker is off between sounds, so the state before the beep is off.
    speaker.off(at);
  }
  speaker.sleepUntil(at);
}

}  // namespace projector
