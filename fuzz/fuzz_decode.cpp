// Each image decoder on an arbitrary record. The first eight bytes choose the placement fields
// the player would have set, the display kind, and whether the record is also read as a
// palette; the rest is the image-record area.
#include "display/image_decoding.h"
#include "display/palette.h"
#include "fuzz_support.h"
#include "player/palette_frame.h"
#include "sequence/image_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector;
  if (size < 8) return 0;
  const DisplayKind kind = (data[6] & 1) != 0 ? DisplayKind::Ega : DisplayKind::Vga;
  fuzzing::MachineSlot machine({}, {}, kind);
  Projector& p = machine.p();
  fuzzing::enterStartedState(p);
  SequenceHeader h = p.header();
  constexpr uint16_t kRecords = 0x300;
  Bank& bank = p.image.current();
  for (std::size_t i = 8; i < size && kRecords + (i - 8) < Bank::kSize; ++i)
    bank.setByte(static_cast<uint32_t>(kRecords + i - 8), data[i]);
  bank.setExtent(static_cast<uint32_t>(std::min<std::size_t>(kRecords + size - 8, Bank::kSize)));
  h.setImageRecordsStart(kRecords);
  h.setImageIndex(static_cast<uint16_t>(1 + data[0] % 4));
  h.setImageX(static_cast<uint16_t>(data[1] | (data[2] << 8)));
  h.setImageY(data[3]);
  h.setShiftCode(static_cast<uint8_t>(0x48 + data[4] % 16));
  h.setMaskEnabled(1);
  const uint16_t areas[] = {0x0000, 0x1E00, 0x3C00, 0x5A00, 0x7800, 0x9000};
  h.setDecodeTarget(areas[data[5] % 6]);
  h.setDecodeOutPtr(h.decodeTarget());
  if (!readImageHeader(p.header())) return 0;
  if (h.directImage() == 1) {
    drawDirectImage(p.screen, p.header());
  } else {
    decodeImagePlanes(p.screen.buffer, p.header());
    h.setDecodeTarget(h.maskArea());
    decodeMaskPlanes(p.screen.buffer, p.header());
  }
  if ((data[7] & 1) != 0) applyPaletteRecord(p.player, h.imageIndex());
  if (!p.screen.video.atRest()) __builtin_trap();
  return 0;
}
