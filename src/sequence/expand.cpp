#include "sequence/expand.h"

#include "startup/projector.h"

namespace projector {

void expandSequenceImage(Projector&) {}

}  // namespace projector
