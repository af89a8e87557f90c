#include "startup/machine_setup.h"

#include "startup/projector.h"

namespace projector {

void runMachineSetup(Projector&) {}
bool calibrateDelayLoop(Projector&) { return true; }
uint16_t measureDelayBlocks(Projector&) { return 3535; }
uint16_t scaleFrameDelayCount(uint16_t count, uint16_t) { return count; }

}  // namespace projector
