#pragma once
// The display-register operations, each one device access on the planar model.

#include <cstdint>

namespace projector {

struct Projector;

void setWritePlanes(Projector& p, uint8_t mask);
void selectReadPlane(Projector& p, uint8_t plane);
void setBitMask(Projector& p, uint8_t mask);
void setXorFunction(Projector& p);
void setReplaceFunction(Projector& p);
// Write mode 1 with all planes enabled, then one read at `offset` to load the latches.
void enterLatchedCopy(Projector& p, uint16_t offset);
// Back to write mode 0, read mode 0, all planes, one read at `offset`, bit mask 0xFF.
void leaveLatchedCopy(Projector& p, uint16_t offset);
inline uint8_t planeMaskOf(uint8_t plane) {
  return static_cast<uint8_t>(plane < 3 ? 1u << plane : 8u);
}
// Returns at the start of the next vertical retrace.
void waitForRetraceStart(Projector& p);
// Sets a video mode: 0x12 or 0x10 clear the planar display and put it in its resting state;
// mode 3 (text, at exit) leaves the last graphics page in the model for dumps.
void setVideoMode(Projector& p, uint8_t mode);

}  // namespace projector
