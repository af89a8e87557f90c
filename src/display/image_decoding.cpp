#include "display/image_decoding.h"

#include "startup/projector.h"

namespace projector {

bool findImageRecord(Projector&) { return false; }
bool readImageHeader(Projector&) { return false; }
void decodeImagePlanes(Projector&) {}
void decodeMaskPlanes(Projector&) {}
void decodePlaneRows(Projector&, int, uint32_t) {}
void shiftRowBits(std::span<uint8_t>, int) {}
void drawDirectImage(Projector&) {}

}  // namespace projector
