#include "display/drawing.h"

#include "startup/projector.h"

namespace projector {

StagedRect stageArea(Projector&, uint16_t, uint16_t, uint16_t, uint16_t widthBytes, uint16_t rows) {
  return {0, widthBytes, rows};
}
void presentStaged(Projector&, const StagedRect&) {}
void grabScreenRect(Projector&, uint16_t) {}
void cropImage(Projector&, uint16_t) {}
void composeMasked(Projector&) {}
void commitNewBackground(Projector&) {}
void commitObjectImage(Projector&) {}
void setShownFromObject(Projector&) {}
void stashNewBackground(Projector&) {}
void recallShownBackground(Projector&) {}
void restoreStashedBackground(Projector&) {}
void grabNewBackground(Projector&) {}
bool testCovered(Projector&) { return false; }
bool restoreIfDisjoint(Projector&) { return false; }
void restoreShownStrip(Projector&) {}
void copyOverlapBackground(Projector&) {}
void prepareMove(Projector&) {}
void finishMove(Projector&) {}

}  // namespace projector
