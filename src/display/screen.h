#pragma once
// The screen of the run: the planar display, the off-screen store of rectangles, the palette
// shadows, the display kind and the message band it fixes, and the text output position with
// the save area of the band. Everything that draws takes it (or only its planar display).

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/planar_display.h"
#include "display/screen_buffer.h"

namespace projector {

// The message band's save area: per band row, planes 0..3, 40 bytes each.
struct BandSave {
  static constexpr std::size_t kBytesPerPlaneRow = 40;
  static constexpr std::size_t kMaxRows = 19;
  std::array<uint8_t, kBytesPerPlaneRow * 4 * kMaxRows> bytes{};
};

// The text position of the display's character output (row and column of 8-pixel cells).
struct TextCursor {
  uint8_t row = 0;
  uint8_t column = 0;
};

struct BandGeometry {
  uint16_t top;      // first pixel row of the band
  uint16_t height;   // rows of the band
  uint8_t cellRows;  // pixel rows of one character cell
};

// The band covers text row 12 and one pixel row above it and below it (two on VGA).
inline BandGeometry bandGeometry(DisplayKind kind) {
  if (kind == DisplayKind::Vga) return {191, 19, 16};
  return {167, 16, 14};
}

struct Screen {
  explicit Screen(DisplayKind displayKind) : kind(displayKind) {}

  // Rows of the visible page of the display kind.
  int pageRows() const { return visibleRows(kind); }

  DisplayKind kind;
  PlanarDisplay video;
  ScreenBuffer buffer;
  PaletteShadows palette;
  uint16_t messageBandTop = 191;
  uint16_t messageBandHeight = 19;
  BandSave bandSave;
  TextCursor cursor;
  uint64_t presentedRects = 0;  // latched copies of staged rectangles to the page
};

}  // namespace projector
