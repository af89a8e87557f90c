#include "script/commands.h"
#include "script/sequence_variables.h"
#include "startup/projector.h"

namespace projector {

void commandLoad(Projector&, const RecordArgs&) {}
void commandPlay(Projector&, const RecordArgs&) {}
void commandGoto(Projector& p, const RecordArgs& args) {
  p.interpreter.nextRecord = args.numberOperand(0);
}
void commandChain(Projector&, const RecordArgs&) {}
void commandPreload(Projector&, const RecordArgs&) {}
void commandRestore(Projector&, const RecordArgs&) {}
void commandSwap(Projector&, const RecordArgs&) {}
void commandRange(Projector&, const RecordArgs&) {}

}  // namespace projector
