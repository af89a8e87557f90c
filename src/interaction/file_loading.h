#pragma once
// Loading the file named in the file-name buffer: a sequence into the current bank, or a
// show script into the script area. Every failure is reported and ends the program.

#include <cstdint>

namespace projector {

struct Projector;

void loadByName(Projector& p);
void loadSequenceFile(Projector& p);
void loadScriptFile(Projector& p);
// A device failure reported by the file service: the alarm, then its message.
[[noreturn]] void criticalError(Projector& p, uint8_t deviceCode);

}  // namespace projector
