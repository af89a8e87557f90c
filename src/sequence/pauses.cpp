#include "sequence/pauses.h"

#include "startup/projector.h"

namespace projector {

// Gives the same pair for all arguments; the other functions here return at once.
PauseLength pauseLength(uint8_t, uint16_t) { return {1, 9}; }
void pauseFrame(Projector&) {}
void waitFrame(Projector&) {}
void timedPause(Projector&) {}
void keyPause(Projector&) {}

}  // namespace projector
