/*
 * Looks up the image record, tests its bytes, applies the palette and then waits; failing either
 * check returns before the change count and the wait.
 */
#include "player/palette_frame.h"

#include "display/palette.h"
#include "player/player.h"
#include "sequence/image_record.h"
#include "timing/pacer.h"

namespace projector {
namespace {

constexpr uint8_t kOneTickDelay = 10;

void waitFrameDelay(Player& p) {
  const uint8_t delay = p.header().frameDelay();
  if (delay == 0) return;
  // A delay of 10 is waited as one pacer tick, other nonzero values as counted units.
  if (delay == kOneTickDelay) {
    waitTicks(p.pacer, 1);
    return;
  }
  delayUnits(p.pacer, p.header().delayLoopCount(), delay);
}

}  // namespace

void applyPaletteRecord(Player& p, uint16_t recordIndex) {
  SequenceHeader h = p.header();
  const std::optional<uint16_t> record = findImageRecordOffset(h, recordIndex);
  if (!record) return;
  const uint32_t data = *record + image_record::kData;
  // The fixed-size span below carries no bounds check of its own, so this test has to come first.
  if (!h.bank().holds(data, image_record::kPaletteBytes)) return;
  const bool dac = h.paletteIsDac() == 1;
  if (dac) p.host.display->waitForRetrace();
  applyPalette(p.screen,
               std::span<const uint8_t, PaletteShadows::kRecordBytes>(h.bank().data() + data,
                                                                      PaletteShadows::kRecordBytes),
               dac);
  ++p.stats.counts.paletteChanges;
  waitFrameDelay(p);
}

}  // namespace projector
