#include "sound/speaker.h"

#include "startup/projector.h"

namespace projector {

void playFrameSound(Projector&) {}
void tone(Projector&, uint16_t, uint16_t) {}
void noiseBurst(Projector&, uint16_t, uint16_t, uint16_t) {}
void alarm(Projector&) {}

}  // namespace projector
