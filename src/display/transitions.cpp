#include "display/transitions.h"

#include "startup/projector.h"

namespace projector {

void dissolve(Projector&, uint16_t, uint16_t) {}
ZoomDecision checkZoomBox(Projector&) { return ZoomDecision::Read; }
void zoomBox(Projector&) {}
void invertPixel(Projector&, int, int) {}

}  // namespace projector
