#include "display/registers.h"

#include "startup/projector.h"

namespace projector {

void setWritePlanes(Projector& p, uint8_t mask) {
  p.video.setMapMask(mask);
}
void selectReadPlane(Projector& p, uint8_t plane) {
  p.video.setReadMap(plane);
}
void setBitMask(Projector& p, uint8_t mask) {
  p.video.setBitMask(mask);
}
void setXorFunction(Projector& p) {
  p.video.setDataRotate(0x18);
}
void setReplaceFunction(Projector& p) {
  p.video.setDataRotate(0x00);
}

void enterLatchedCopy(Projector& p, uint16_t offset) {
  p.video.setMode(1);
  p.video.setMapMask(PlanarDisplay::kAllPlanes);
  (void)p.video.read(offset);
}

void leaveLatchedCopy(Projector& p, uint16_t offset) {
  p.video.setMode(0);
  p.video.setMapMask(PlanarDisplay::kAllPlanes);
  (void)p.video.read(offset);
  p.video.setBitMask(0xFF);
}

void waitForRetraceStart(Projector& p) {
  p.host.display->waitForRetrace();
}

void setVideoMode(Projector& p, uint8_t mode) {
  if (mode == 0x12 || mode == 0x10) p.video.reset();
  p.host.display->setVideoMode(mode);
}

}  // namespace projector
