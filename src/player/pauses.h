#pragma once
// Pause (kind 5) and wait (kind 0x1F) frames.

#include <cstdint>

namespace projector {

struct Projector;

struct PauseLength {
  uint16_t waitCount;
  uint16_t waitTicks;
};
// The pause length rule for a delay byte and a pause percentage.
PauseLength pauseLength(uint8_t delay, uint16_t pausePercent);

void pauseFrame(Projector& p);
void waitFrame(Projector& p);
void timedPause(Projector& p);
void keyPause(Projector& p);

}  // namespace projector
