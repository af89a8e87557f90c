#include "display/pixel.h"

#include "display/registers.h"
#include "startup/projector.h"

namespace projector {

void plotPixel(Projector& p, uint16_t x, uint16_t y, uint8_t colour) {
  if (x >= kScreenWidth || y >= visibleRows(p.displayKind)) return;
  const PixelAddress at = pixelAddress(x, y);
  setBitMask(p, static_cast<uint8_t>(0x80u >> at.bitIndex));
  (void)p.video.read(at.byteOffset);
  p.video.write(at.byteOffset, 0x00);
  setWritePlanes(p, colour & PlanarDisplay::kAllPlanes);
  (void)p.video.read(at.byteOffset);
  p.video.write(at.byteOffset, 0xFF);
  setWritePlanes(p, PlanarDisplay::kAllPlanes);
  setBitMask(p, 0xFF);
}

}  // namespace projector
