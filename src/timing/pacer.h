#pragma once
// The two waits everything else is built on: BIOS ticks and calibrated delay units.

#include <cstdint>

namespace projector {

// The calibrated delay values; speedSetting 1 means the accelerator is on (no delays).
struct DelayValues {
  uint16_t calibratedCount = 0;
  uint16_t frameDelayCount = 0;
  uint16_t normalSpeed = 0;
  uint16_t speedSetting = 0;
};

struct Projector;

// The BIOS tick count (low 16 bits are what the player compares).
uint64_t biosTickCount(Projector& p);
// Returns after n timer ticks; at once while the accelerator is on (speedSetting 1).
void waitTicks(Projector& p, uint16_t n);
// n delay units (0 counts as 1); nothing when delayLoopCount is 1. One unit lasts
// delayLoopCount / (32 * calibratedCount) ticks: about 1/512 tick at a frame timing of 100 %.
void delayUnits(Projector& p, uint16_t n);
// The length of n delay units in microseconds for the current header and calibration.
uint64_t delayUnitsMicros(Projector& p, uint16_t n);

}  // namespace projector
