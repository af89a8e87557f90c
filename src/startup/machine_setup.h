#pragma once
#include <cstdint>

namespace projector {

struct Projector;

void runMachineSetup(Projector& p);
// True when the measurement succeeded; sets the four delay values in both cases.
bool calibrateDelayLoop(Projector& p);
uint16_t measureDelayBlocks(Projector& p);
// The frame-timing percentage applied to a count: (count div 100) * min(percent, 500),
// held at 0xFFFF when it does not fit 16 bits; 100 leaves the count as it is.
uint16_t scaleFrameDelayCount(uint16_t count, uint16_t percent);

}  // namespace projector
