#include "display/palette.h"

#include <algorithm>
#include <array>

#include "display/registers.h"
#include "sequence/image_record.h"
#include "startup/projector.h"
#include "timing/pacer.h"

namespace projector {
namespace {

constexpr int kColours = kPaletteColours;

constexpr uint8_t kOneTickDelay = 10;

void setPaletteRegisters(Projector& p, const uint8_t* values) {
  for (int i = 0; i < kColours; ++i) p.video.setPaletteRegister(i, values[i]);
}

void waitFrameDelay(Projector& p) {
  const uint8_t delay = p.header().frameDelay();
  if (delay == 0) return;
  if (delay == kOneTickDelay) {
    waitTicks(p, 1);
    return;
  }
  delayUnits(p, delay);
}

}  // namespace

void setStartPalette(Projector& p) {
  if (p.displayKind == DisplayKind::Ega) {
    setPaletteRegisters(p, kEgaStartPalette.data());
    p.video.setBorder(kEgaStartPalette[palette_record::kBorder]);
    return;
  }
  std::array<uint8_t, 48>& dac = p.palette.dacShadow;
  p.video.setColourPaging16(true);
  std::copy(kVgaStartPalette.begin(), kVgaStartPalette.end(), dac.begin());
  writeDacEntries(p, 0, kColours, dac.data());
  p.video.setColourPage(0);
  for (int i = 0; i < kColours; ++i) p.video.setPaletteRegister(i, static_cast<uint8_t>(i));
  p.video.setBorder(p.palette.paletteShadow[palette_record::kBorder]);
}

void applyPaletteRecord(Projector& p, uint16_t recordIndex) {
  SequenceHeader h = p.header();
  const std::optional<uint16_t> record = findImageRecordOffset(h, recordIndex);
  if (!record) return;
  const uint32_t data = *record + image_record::kData;
  if (!h.bank().holds(data, image_record::kPaletteBytes)) return;
  const uint8_t* bytes = h.bank().data() + data;
  std::array<uint8_t, PaletteShadows::kRecordBytes>& shadow = p.palette.paletteShadow;

  if (h.paletteIsDac() == 1) {
    std::copy_n(bytes, PaletteShadows::kRecordBytes, shadow.begin());
    std::copy_n(shadow.begin() + palette_record::kDac, p.palette.dacShadow.size(),
                p.palette.dacShadow.begin());
    waitForRetraceStart(p);
    writeDacEntries(p, 0, kColours, shadow.data() + palette_record::kDac);
  } else {
    std::copy_n(bytes, palette_record::kEgaBytes, shadow.begin());
    setPaletteRegisters(p, shadow.data() + palette_record::kRegisters);
  }
  ++p.stats.counts.paletteChanges;
  waitFrameDelay(p);
}

void writeDacEntries(Projector& p, uint8_t first, uint8_t count, const uint8_t* triples) {
  p.video.setDacWriteIndex(first);
  for (int i = 0; i < count * 3; ++i) p.video.writeDacData(triples[i]);
}

}  // namespace projector
