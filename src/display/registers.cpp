/*
 * Puts the planar model into the register states that drawing needs: which planes a write reaches,
 * which plane a read returns, and how new data combines with the latches.
 */
#include "display/registers.h"

#include "host/display_host.h"

namespace projector {

void setWritePlanes(PlanarDisplay& video, uint8_t mask) {
  video.setMapMask(mask);
}
void selectReadPlane(PlanarDisplay& video, uint8_t plane) {
  video.setReadMap(plane);
}
void setBitMask(PlanarDisplay& video, uint8_t mask) {
  video.setBitMask(mask);
}
void setXorFunction(PlanarDisplay& video) {
  video.setDataRotate(0x18);
}
void setReplaceFunction(PlanarDisplay& video) {
  video.setDataRotate(0x00);
}

// In write mode 1 a write stores the latches, not the data given, so each byte copied needs a read
// at its source first.
void enterLatchedCopy(PlanarDisplay& video, uint16_t offset) {
  video.setMode(1);
  video.setMapMask(PlanarDisplay::kAllPlanes);
  (void)video.read(offset);
}

void leaveLatchedCopy(PlanarDisplay& video, uint16_t offset) {
  video.setMode(0);
  video.setMapMask(PlanarDisplay::kAllPlanes);
  (void)video.read(offset);
  video.setBitMask(0xFF);
}

void setVideoMode(PlanarDisplay& video, DisplayHost& display, uint8_t mode) {
  if (mode == 0x12 || mode == 0x10) video.reset();
  display.setVideoMode(mode);
}

}  // namespace projector
