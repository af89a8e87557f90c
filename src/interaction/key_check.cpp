#include "interaction/key_check.h"

#include "startup/projector.h"

namespace projector {

bool checkKeys(Projector&) { return false; }
void popKey(Projector& p) { p.keyQueue.pop(); }
void clearKeyQueue(Projector& p) { p.keyQueue.clear(); }
void mirrorKeySettings(Projector& p) {
  SequenceHeader h = p.header();
  h.setInterruptListOn(p.keys.scriptKeysOn ? 1 : 0);
  h.setLeaveKeyStops(p.keys.scriptExitKeyActive ? 1 : 0);
  h.setLeaveKeyExits(p.keys.scriptExitKeyQuits ? 1 : 0);
  h.setInterruptListFirst(p.keys.enabledKeys[0]);
}
void toggleAccelerator(Projector&) {}
void holdMode(Projector&) {}

}  // namespace projector
