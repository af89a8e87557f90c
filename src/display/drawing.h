#pragma once
// Rectangle transfers between the ScreenBuffer areas, the staging rows and the visible page.
// Every rectangle comes in as values; whatever a file brings is cut to what fits.

#include <cstdint>

#include "display/screen.h"

namespace projector {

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

// A rectangle of the visible page: left in pixels (its byte column is left / 8), the width in
// bytes and the height in rows.
struct PageRect {
  uint16_t left;
  uint16_t top;
  uint16_t widthBytes;
  uint16_t rows;
};

// A part of a rectangle: rows and bytes counted from its top left corner.
struct RectPart {
  uint32_t firstRow;
  uint32_t rows;
  uint32_t firstByte;
  uint32_t bytes;
};

// Rows of equal length between two places of the ScreenBuffer, whose rows have their own
// pitches; the same in every plane.
struct RowCopy {
  uint32_t from, fromPitch;
  uint32_t to, toPitch;
  uint32_t rows, bytes;
};

// Stages the picture held at `sourceArea` (rows of widthBytes) plane by plane in the off-screen
// rows, for a latched copy to (x, y).
StagedRect stageArea(Screen& screen, uint16_t sourceArea, uint16_t x, uint16_t y,
                     uint16_t widthBytes, uint16_t rows);
// The latched copy of a staged rectangle to the page, counted in screen.presentedRects.
void presentStaged(Screen& screen, const StagedRect& rect);
// Packs a rectangle of the page into `area` of the ScreenBuffer, rows of rect.widthBytes.
void grabPageRect(Screen& screen, const PageRect& rect, uint16_t area);
// Copies `bytesPerPlane` bytes of every plane; overlapping places copy as through a temporary.
void copyArea(ScreenBuffer& buffer, uint16_t from, uint16_t to, uint16_t bytesPerPlane);
void copyRows(ScreenBuffer& buffer, const RowCopy& copy);
// The object at `object` over the background at `background` through the mask at `mask`:
// object | (background & ~mask), for `planeBytes` bytes of every plane.
void composeMasked(ScreenBuffer& buffer, uint32_t object, uint32_t mask, uint32_t background,
                   uint32_t planeBytes);
// Puts a part of a picture kept at `savedArea` (rows of rect.widthBytes) back on the page at
// `rect`, through the staging rows.
void restoreSavedPart(Screen& screen, uint32_t savedArea, const PageRect& rect,
                      const RectPart& part);

}  // namespace projector
