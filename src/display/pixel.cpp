/*
 * Draws one pixel with two latched writes, starting from the display's resting state and setting
 * both masks back afterwards.
 */
#include "display/pixel.h"

#include "display/registers.h"

namespace projector {

void plotPixel(Screen& screen, uint16_t x, uint16_t y, uint8_t colour) {
  if (x >= kScreenWidth || y >= screen.pageRows()) return;
  PlanarDisplay& video = screen.video;
  const PixelAddress at = pixelAddress(x, y);
  setBitMask(video, static_cast<uint8_t>(0x80u >> at.bitIndex));
  (void)video.read(at.byteOffset);
  // Clears the pixel in all planes first, because the second write reaches only the planes set in
  // colour: 5 sets planes 0 and 2.
  video.write(at.byteOffset, 0x00);
  setWritePlanes(video, colour & PlanarDisplay::kAllPlanes);
  (void)video.read(at.byteOffset);
  video.write(at.byteOffset, 0xFF);
  setWritePlanes(video, PlanarDisplay::kAllPlanes);
  setBitMask(video, 0xFF);
}

}  // namespace projector
