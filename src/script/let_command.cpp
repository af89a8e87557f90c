#include "script/commands.h"
#include "script/sequence_variables.h"
#include "startup/projector.h"

namespace projector {

void commandLet(Projector&, const RecordArgs&) {}
void applySequenceVariables(Projector&) {}

}  // namespace projector
