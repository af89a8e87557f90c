#pragma once
// The show-script commands. Each receives its record's argument bytes and may set
// interpreter.nextRecord.

#include <cstdint>

#include "script/record_args.h"

namespace projector {

struct Projector;

using CommandHandler = void (*)(Projector& p, const RecordArgs& args);

// ONKEY with this key matches whatever key was pressed.
inline constexpr uint8_t kAnyKeyValue = 0xFF;

// Sequence commands
void commandLoad(Projector& p, const RecordArgs& args);
void commandPlay(Projector& p, const RecordArgs& args);
void commandGoto(Projector& p, const RecordArgs& args);
void commandChain(Projector& p, const RecordArgs& args);
void commandPreload(Projector& p, const RecordArgs& args);
void commandRestore(Projector& p, const RecordArgs& args);
void commandSwap(Projector& p, const RecordArgs& args);
void commandRange(Projector& p, const RecordArgs& args);

// Key, branch and speed commands
void commandKeyOn(Projector& p, const RecordArgs& args);
void commandKeyOff(Projector& p, const RecordArgs& args);
void commandOnKey(Projector& p, const RecordArgs& args);
void commandSpeed(Projector& p, const RecordArgs& args);
void commandIf(Projector& p, const RecordArgs& args);
void commandExitKeyOn(Projector& p, const RecordArgs& args);
void commandExitKeyOff(Projector& p, const RecordArgs& args);
void commandQuitOn(Projector& p, const RecordArgs& args);
void commandQuitOff(Projector& p, const RecordArgs& args);
void commandEnable(Projector& p, const RecordArgs& args);
void commandDisable(Projector& p, const RecordArgs& args);

// Variables
void commandLet(Projector& p, const RecordArgs& args);

}  // namespace projector
