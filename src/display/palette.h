#pragma once
// The start palette of both display kinds and the palette records of a sequence.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "display/screen.h"

namespace projector {

inline constexpr int kPaletteColours = 16;

// Positions inside the 70 data bytes of a palette record.
namespace palette_record {
inline constexpr std::size_t kRegisters = 0;  // 16 EGA colours
inline constexpr std::size_t kBorder = 16;
inline constexpr std::size_t kEgaBytes = 17;  // registers and border
inline constexpr std::size_t kUnused = 17;    // two bytes the player does not read
inline constexpr std::size_t kDac = 19;       // 16 R, G, B triples
}  // namespace palette_record

// The start palette of the EGA kind: 16 palette-register values, then the border colour.
inline constexpr std::array<uint8_t, palette_record::kEgaBytes> kEgaStartPalette = {
    0x00, 0x3F, 0x07, 0x38, 0x24, 0x34, 0x26, 0x36, 0x16,
    0x1A, 0x0B, 0x19, 0x09, 0x08, 0x28, 0x0C, 0x00};

// The start palette of the VGA kind: 16 DAC colours as R, G, B triples of 6 bits.
inline constexpr std::array<uint8_t, 3 * kPaletteColours> kVgaStartPalette = {
    0,  0,  0, 63, 63, 63, 42, 42, 42, 21, 21, 21, 63, 0,  0,  63, 31, 0,  63, 44, 0,  63, 63, 0,
    46, 63, 0, 0,  63, 0,  0,  48, 46, 0,  36, 63, 0,  24, 63, 0,  0,  63, 29, 0,  44, 31, 0,  31};

// Loaded once at set-up for the display kind: DAC colours on VGA, registers and border on EGA.
void setStartPalette(Screen& screen);
// Applies the 70 data bytes of a palette record: on the DAC path the whole record becomes the
// palette shadow and its 16 colours go to the DAC; otherwise its registers and border are
// kept and the registers set.
void applyPalette(Screen& screen, std::span<const uint8_t, PaletteShadows::kRecordBytes> record,
                  bool dac);
// DAC entries first..first+count-1 from R, G, B triples.
void writeDacEntries(PlanarDisplay& video, uint8_t first, uint8_t count, const uint8_t* triples);

}  // namespace projector
