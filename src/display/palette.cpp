/*
 * Loads colours into the display and keeps the shadow copies in Screen in step where a path uses
 * them. EGA colours go straight into the palette registers, while VGA colours go to the DAC
 * through writeDacEntries.
 */
#include "display/palette.h"

#include <algorithm>
#include <array>

namespace projector {
namespace {

constexpr int kColours = kPaletteColours;

void setPaletteRegisters(PlanarDisplay& video, const uint8_t* values) {
  for (int i = 0; i < kColours; ++i) video.setPaletteRegister(i, values[i]);
}

}  // namespace

void setStartPalette(Screen& screen) {
  PlanarDisplay& video = screen.video;
  if (screen.kind == DisplayKind::Ega) {
    setPaletteRegisters(video, kEgaStartPalette.data());
    video.setBorder(kEgaStartPalette[palette_record::kBorder]);
    return;
  }
  std::array<uint8_t, 48>& dac = screen.palette.dacShadow;
  video.setColourPaging16(true);
  std::copy(kVgaStartPalette.begin(), kVgaStartPalette.end(), dac.begin());
  writeDacEntries(video, 0, kColours, dac.data());
  video.setColourPage(0);
  // Colour i must select DAC entry i, since the colours were loaded into entries 0 to 15. With the
  // registers of a reset display, colour 6 (0x14) would show entry 4 under 16-entry paging.
  for (int i = 0; i < kColours; ++i) video.setPaletteRegister(i, static_cast<uint8_t>(i));
  // The VGA start table has no border byte, so the border comes from what the palette shadow
  // already holds.
  video.setBorder(screen.palette.paletteShadow[palette_record::kBorder]);
}

void applyPalette(Screen& screen, std::span<const uint8_t, PaletteShadows::kRecordBytes> record,
                  bool dac) {
  std::array<uint8_t, PaletteShadows::kRecordBytes>& shadow = screen.palette.paletteShadow;
  if (dac) {
    std::copy(record.begin(), record.end(), shadow.begin());
    std::copy_n(shadow.begin() + palette_record::kDac, screen.palette.dacShadow.size(),
                screen.palette.dacShadow.begin());
    writeDacEntries(screen.video, 0, kColours, shadow.data() + palette_record::kDac);
  } else {
    // Copies 17 bytes, so the shadow's DAC part keeps its earlier colours; the border is stored
    // but not sent to the display.
    std::copy_n(record.begin(), palette_record::kEgaBytes, shadow.begin());
    setPaletteRegisters(screen.video, shadow.data() + palette_record::kRegisters);
  }
}

void writeDacEntries(PlanarDisplay& video, uint8_t first, uint8_t count, const uint8_t* triples) {
  video.setDacWriteIndex(first);
  for (int i = 0; i < count * 3; ++i) video.writeDacData(triples[i]);
}

}  // namespace projector
