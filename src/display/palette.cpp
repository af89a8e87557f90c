#include "display/palette.h"

#include "startup/projector.h"

namespace projector {

void setStartPalette(Projector&) {}
void applyPaletteRecord(Projector&, uint16_t) {}
void writeDacEntries(Projector& p, uint8_t first, uint8_t count, const uint8_t* triples) {
  p.video.setDacWriteIndex(first);
  for (int i = 0; i < count * 3; ++i) p.video.writeDacData(triples[i]);
}

}  // namespace projector
