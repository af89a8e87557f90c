#pragma once
// Turns the visible page of the planar model into pictures: colour indices, or RGB through the
// palette registers and the DAC (VGA) or the EGA colour bits (EGA). Called only between
// engine operations, so a rectangle is never seen half drawn.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/planar_display.h"

namespace projector {

struct Rgb {
  uint8_t r, g, b;
};

// 6-bit component to 8 bits, so that 63 becomes 255.
inline uint8_t scale6To8(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// Colour of one EGA palette value (bits 0..2 blue, green, red at 2/3, bits 3..5 at 1/3).
Rgb egaColour(uint8_t value);
Rgb colourOf(const PlanarDisplay& display, DisplayKind kind, uint8_t colourIndex);

// The visible page as one colour index per pixel, row-major, 640 x visibleRows(kind).
std::vector<uint8_t> visibleIndices(const PlanarDisplay& display, DisplayKind kind);
// The colour indices of `count` bytes of the four planes (the same offset in each), eight
// pixels a byte, leftmost pixel (bit 7) first: `out` gets 8 x count indices.
void indicesOfPlaneBytes(const std::array<const uint8_t*, 4>& planes, std::size_t count,
                         uint8_t* out);
// Colour indices as packed RGB, 3 bytes per pixel, through a table of the 16 colours.
std::vector<uint8_t> rgbOfIndices(std::span<const uint8_t> indices,
                                  const std::array<Rgb, 16>& colours);
// The visible page as packed RGB, 3 bytes per pixel.
std::vector<uint8_t> visibleRgb(const PlanarDisplay& display, DisplayKind kind);

}  // namespace projector
