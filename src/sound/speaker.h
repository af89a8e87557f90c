#pragma once
// The speaker as a device: tones, click bursts and the device-failure alarm, each given to the
// host's tone generator (none: silence) with the times of the host clock.

#include <cstdint>

#include "host/clock.h"
#include "host/tone_generator.h"

namespace projector {

// The soundKind of a sound frame; every other value plays nothing.
namespace sound_kind {
inline constexpr uint8_t kTone = 0;
inline constexpr uint8_t kSilence = 1;
inline constexpr uint8_t kClicksABAB = 2;
inline constexpr uint8_t kClicksAB = 3;
inline constexpr uint8_t kClickA = 4;
inline constexpr uint8_t kClickB = 5;
}  // namespace sound_kind

void tone(ToneGenerator* generator, Clock& clock, uint16_t divisor, uint16_t length);
void noiseBurst(ToneGenerator* generator, Clock& clock, uint16_t lowestHz, uint16_t highestHz,
                uint16_t steps);
void alarm(ToneGenerator* generator, Clock& clock);

// Clock ticks of a tone of the given length value: (length x 10) div 18, at least one. Lengths
// above 460 give the longest tone, 255 ticks.
uint16_t toneTicks(uint16_t length);

// The durations of the original's uncalibrated busy loops, as a 386 at 25 MHz took them. One
// burst step is the pitch arithmetic (a multiply and two divisions, about 120 clocks) and two
// byte writes to the timer across the ISA bus (about 1 us each). One alarm unit is 2,801 passes
// of a LOOP instruction (about 12.5 clocks each).
inline constexpr uint64_t kNoiseStepMicros = 10;
inline constexpr uint64_t kAlarmUnitMicros = 1400;

}  // namespace projector
