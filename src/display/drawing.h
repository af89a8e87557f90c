#pragma once
// Rectangle transfers between the ScreenBuffer areas, the staging rows and the visible page,
// and the moving-object repair. All geometry comes from header fields.

#include <cstdint>

#include "display/planar_display.h"

namespace projector {

struct Projector;

// Rectangle edges are inclusive and sizes count the bytes of one plane; like the header words
// they fill, all three wrap at 16 bits.
inline uint16_t rightEdgeOf(uint16_t left, uint16_t widthBytes) {
  return static_cast<uint16_t>(left + PlanarDisplay::kPixelsPerByte * widthBytes - 1);
}
inline uint16_t bottomEdgeOf(uint16_t top, uint8_t height) {
  return static_cast<uint16_t>(top + height - 1);
}
inline uint16_t areaBytesOf(uint16_t widthBytes, uint8_t height) {
  return static_cast<uint16_t>(widthBytes * height);
}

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
// The new or the stash record set whole from the object fields.
void setNewRectFromObject(Projector& p);
void setStashRectFromObject(Projector& p);

bool testCovered(Projector& p);
// True when the object rectangle (its right and bottom from the new record) and the shown
// rectangle share no pixel.
bool objectMissesShown(Projector& p);
bool restoreIfDisjoint(Projector& p);
void restoreShownStrip(Projector& p);
void copyOverlapBackground(Projector& p);
void prepareMove(Projector& p);
void finishMove(Projector& p);

}  // namespace projector
