/*
 * Ends a run by undoing its host settings and then throwing, so nothing after the call runs.
 */
#include "startup/exit.h"

#include "display/registers.h"
#include "startup/projector.h"

namespace projector {

void exitProjector(Projector& p) {
  p.host.keyboard->setNumLock(false);
  p.host.machine->restoreHandlers();
  setVideoMode(p.screen.video, *p.host.display, 0x03);
  throw ExitRequest{0};
}

}  // namespace projector
