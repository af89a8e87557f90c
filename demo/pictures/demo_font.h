#pragma once
// The demo draws its lettering with the player's own 8 x 16 band font.
#include <cstdint>

#include "display/font_glyphs.h"

namespace demo {
inline uint8_t glyphRow(uint8_t character, int row) {
  return projector::kBandFont16[character][row];
}
}  // namespace demo
