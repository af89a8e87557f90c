#pragma once
// The pace of the show: the host clock, the calibrated delay values with the accelerator, and
// the deadline that chains delay units. The two waits everything else is built on are BIOS
// ticks and calibrated delay units.

#include <cstdint>

#include "host/clock.h"

namespace projector {

// The calibrated delay values; speedSetting 1 means the accelerator is on (no delays).
struct DelayValues {
  uint16_t calibratedCount = 0;
  uint16_t frameDelayCount = 0;
  uint16_t normalSpeed = 0;
  uint16_t speedSetting = 0;
};

struct Pacer {
  explicit Pacer(Clock& hostClock) : clock(&hostClock) {}

  uint64_t now() const { return clock->nowMicros(); }

  Clock* clock;
  DelayValues delays;
  uint64_t deadline = 0;    // where the last delay unit ended, for drift-free chaining
  uint64_t delayCount = 0;  // delays waited, for the run's statistics
};

// The BIOS tick count (low 16 bits are what the player compares).
uint64_t biosTickCount(const Pacer& pacer);
// Returns after n timer ticks; at once while the accelerator is on (speedSetting 1).
void waitTicks(Pacer& pacer, uint16_t n);
// n delay units (0 counts as 1) of `loops` passes each: the header's delayLoopCount, read by the
// caller at the moment of the wait, since a key or a frame may have changed it. Nothing when
// loops is 1. One unit lasts loops / (32 * calibratedCount) ticks: about 1/512 tick at a frame
// timing of 100 %.
void delayUnits(Pacer& pacer, uint16_t loops, uint16_t n);
// The length of n delay units of `loops` passes in microseconds for the calibration.
uint64_t delayUnitsMicros(const DelayValues& delays, uint16_t loops, uint16_t n);

}  // namespace projector
