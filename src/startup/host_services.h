#pragma once
// The host as the engine sees it: one service of each kind. The engine never knows which host
// (headless or desktop) stands behind them.

#include "display/display_host.h"
#include "interaction/file_system.h"
#include "interaction/keyboard.h"
#include "sequence/clock.h"
#include "sound/tone_generator.h"
#include "startup/machine_host.h"

namespace projector {

struct HostServices {
  Clock* clock = nullptr;
  Keyboard* keyboard = nullptr;
  DisplayHost* display = nullptr;
  ToneGenerator* tone = nullptr;
  FileSystem* files = nullptr;
  MachineHost* machine = nullptr;
};

}  // namespace projector
