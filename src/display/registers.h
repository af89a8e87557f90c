#pragma once
// The display-register operations, each one device access on the planar model.

#include <cstdint>

#include "display/planar_display.h"

namespace projector {

class DisplayHost;

void setWritePlanes(PlanarDisplay& video, uint8_t mask);
void selectReadPlane(PlanarDisplay& video, uint8_t plane);
void setBitMask(PlanarDisplay& video, uint8_t mask);
void setXorFunction(PlanarDisplay& video);
void setReplaceFunction(PlanarDisplay& video);
// Write mode 1 with all planes enabled, then one read at `offset` to load the latches.
void enterLatchedCopy(PlanarDisplay& video, uint16_t offset);
// Back to write mode 0, read mode 0, all planes, one read at `offset`, bit mask 0xFF.
void leaveLatchedCopy(PlanarDisplay& video, uint16_t offset);
inline uint8_t planeMaskOf(uint8_t plane) {
  return static_cast<uint8_t>(plane < 3 ? 1u << plane : 8u);
}
// Sets a video mode: 0x12 or 0x10 clear the planar display and put it in its resting state;
// mode 3 (text, at exit) leaves the last graphics page in the model for dumps.
void setVideoMode(PlanarDisplay& video, DisplayHost& display, uint8_t mode);

}  // namespace projector
