#pragma once
// Palette frames (kind 6).

#include <cstdint>

namespace projector {

struct Player;

// Applies the palette carried by image record `recordIndex`, on the DAC path (at the start of
// a vertical retrace) when the header's paletteIsDac is 1, then waits as the frame's delay
// says. A record that does not exist or does not lie inside the loaded bytes changes nothing.
void applyPaletteRecord(Player& p, uint16_t recordIndex);

}  // namespace projector
