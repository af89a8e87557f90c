#include "sequence/expand.h"

#include "sequence/packing/expansion.h"
#include "startup/projector.h"

namespace projector {

// The player reports nothing about packed data: a damaged stage simply stops, and the loaded
// bytes that the player reads stay inside the bank's extent.
void expandSequenceImage(Projector& p) {
  packing::expandImage(p.image.current(), p.lzWindow);
}

}  // namespace projector
