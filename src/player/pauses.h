#pragma once
// Pause (kind 5) and wait (kind 0x1F) frames.

#include <cstdint>

namespace projector {

struct Player;

struct PauseLength {
  uint16_t waitCount;
  uint16_t waitTicks;
};
// The pause length rule for a delay byte and a pause percentage.
PauseLength pauseLength(uint8_t delay, uint16_t pausePercent);

void pauseFrame(Player& p);
void waitFrame(Player& p);
void timedPause(Player& p);
void keyPause(Player& p);

}  // namespace projector
