#include "interaction/overlay.h"

#include "startup/projector.h"

namespace projector {

void showSequenceOverlay(Projector&) {}
uint8_t writeNumber(Projector&, uint16_t, uint8_t, uint8_t column) { return column; }

}  // namespace projector
