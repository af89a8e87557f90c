#include "script/sequence_variables.h"

#include "startup/projector.h"

namespace projector {

void publishSequenceVariables(Projector&) {}
void resetSequenceState(Projector&) {}

}  // namespace projector
