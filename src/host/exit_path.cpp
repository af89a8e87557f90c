#include "host/exit_path.h"

namespace projector {
namespace {

constexpr uint8_t kTextMode = 0x03;

}  // namespace

void exitProjector(const HostServices& host) {
  host.keyboard->setNumLock(false);
  host.machine->restoreHandlers();
  // Text mode leaves the last graphics page in the engine's display model, for dumps.
  host.display->setVideoMode(kTextMode);
  throw ExitRequest{0};
}

}  // namespace projector
