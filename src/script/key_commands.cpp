#include "script/commands.h"
#include "startup/projector.h"

namespace projector {

void commandKeyOn(Projector&, const RecordArgs&) {}
void commandKeyOff(Projector&, const RecordArgs&) {}
void commandOnKey(Projector&, const RecordArgs&) {}
void commandSpeed(Projector&, const RecordArgs&) {}
void commandIf(Projector&, const RecordArgs&) {}
void commandExitKeyOn(Projector&, const RecordArgs&) {}
void commandExitKeyOff(Projector&, const RecordArgs&) {}
void commandQuitOn(Projector&, const RecordArgs&) {}
void commandQuitOff(Projector&, const RecordArgs&) {}
void commandEnable(Projector&, const RecordArgs&) {}
void commandDisable(Projector&, const RecordArgs&) {}

}  // namespace projector
