#include "sequence/player.h"

#include "startup/projector.h"

namespace projector {

// The void functions here return without touching the projector, and those with a bool result
// report false whatever they are given.
void playSequence(Projector&) {}
void initialClipWindow(Projector&) {}
void parseFrameEntry(Projector&) {}
void playFrame(Projector&) {}
bool drawFramePicture(Projector&, uint16_t) { return false; }
bool placeObject(Projector&) { return false; }
bool prepareEffect(Projector&) { return false; }
void saveRegion(Projector&) {}
bool restoreRegion(Projector&) { return false; }

}  // namespace projector
