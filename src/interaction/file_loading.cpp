#include "interaction/file_loading.h"

#include "interaction/message_band.h"
#include "startup/projector.h"

namespace projector {

void loadByName(Projector&) {}
void loadSequenceFile(Projector&) {}
void loadScriptFile(Projector&) {}
void criticalError(Projector& p, uint8_t deviceCode) { reportError(p, deviceCode); }

}  // namespace projector
