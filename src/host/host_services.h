#pragma once
// The host as the engine sees it: one service of each kind. The engine never knows which host
// (headless or desktop) stands behind them.

#include "host/clock.h"
#include "host/display_host.h"
#include "host/file_system.h"
#include "host/keyboard.h"
#include "host/machine_host.h"
#include "host/tone_generator.h"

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
