#pragma once
// Rectangle transfers between the ScreenBuffer areas, the staging rows and the visible page,
// and the moving-object repair. All geometry comes from header fields.

#include <cstdint>

namespace projector {

struct Projector;

struct StagedRect {
  uint16_t screenOffset;
  uint16_t widthBytes;
  uint16_t rows;
};

StagedRect stageArea(Projector& p, uint16_t sourceArea, uint16_t x, uint16_t y, uint16_t widthBytes,
                     uint16_t rows);
void presentStaged(Projector& p, const StagedRect& rect);
void grabScreenRect(Projector& p, uint16_t area);
void cropImage(Projector& p, uint16_t area);
void composeMasked(Projector& p);

void commitNewBackground(Projector& p);
void commitObjectImage(Projector& p);
void setShownFromObject(Projector& p);
void stashNewBackground(Projector& p);
void recallShownBackground(Projector& p);
void restoreStashedBackground(Projector& p);
void grabNewBackground(Projector& p);

bool testCovered(Projector& p);
bool restoreIfDisjoint(Projector& p);
void restoreShownStrip(Projector& p);
void copyOverlapBackground(Projector& p);
void prepareMove(Projector& p);
void finishMove(Projector& p);

}  // namespace projector
