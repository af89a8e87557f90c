#pragma once
// The start palette of both display kinds and the palette records of a sequence.

#include <cstdint>

namespace projector {

struct Projector;

// Loaded once at set-up for the display kind: DAC colours on VGA, registers and border on EGA.
void setStartPalette(Projector& p);
// Applies the palette carried by image record `recordIndex` (frame kind 6), on the DAC path
// when the header's paletteIsDac is 1, then waits as the frame's delay says. A record that
// does not exist or does not lie inside the loaded bytes changes nothing.
void applyPaletteRecord(Projector& p, uint16_t recordIndex);
// DAC entries first..first+count-1 from R, G, B triples.
void writeDacEntries(Projector& p, uint8_t first, uint8_t count, const uint8_t* triples);

}  // namespace projector
