#pragma once
// Speaker sounds: sound frames (a tone or a click pattern) and the device-failure alarm.

#include <cstdint>

namespace projector {

struct Projector;

void playFrameSound(Projector& p);
void tone(Projector& p, uint16_t divisor, uint16_t length);
void noiseBurst(Projector& p, uint16_t lowestHz, uint16_t highestHz, uint16_t steps);
void alarm(Projector& p);

}  // namespace projector
