#pragma once
// Single pixels on the visible page, for the message band, the overlay and the zoom box.

#include <cstdint>

#include "display/screen.h"

namespace projector {

struct PixelAddress {
  uint16_t rowOffset;   // y * kBytesPerRow
  uint16_t byteColumn;  // x / kPixelsPerByte
  uint8_t bitIndex;     // x % kPixelsPerByte (0 = leftmost, bit 7 of the byte)
  uint16_t byteOffset;  // rowOffset + byteColumn
};

inline PixelAddress pixelAddress(uint16_t x, uint16_t y) {
  const auto row = static_cast<uint16_t>(y * kBytesPerRow);
  const auto column = static_cast<uint16_t>(x / PlanarDisplay::kPixelsPerByte);
  return {row, column, static_cast<uint8_t>(x % PlanarDisplay::kPixelsPerByte),
          static_cast<uint16_t>(row + column)};
}
inline uint16_t nextRow(uint16_t rowOffset) {
  return static_cast<uint16_t>(rowOffset + kBytesPerRow);
}
inline uint16_t previousRow(uint16_t rowOffset) {
  return static_cast<uint16_t>(rowOffset - kBytesPerRow);
}

// Sets pixel (x, y) of the visible page to a colour index, leaving the byte's other pixels.
// A pixel outside the visible page is not drawn.
void plotPixel(Screen& screen, uint16_t x, uint16_t y, uint8_t colour);

}  // namespace projector
