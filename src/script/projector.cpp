/*
 * Builds a run whose current bank holds the default image before the display is attached.
 */
#include "script/projector.h"

#include "sequence/default_image.h"

namespace projector {

Projector::Projector(HostServices hostServices, DisplayKind kind)
    : host(hostServices), pacer(*hostServices.clock), screen(kind) {
  writeDefaultImage(image.current());
  host.display->attach(screen.video);
}

}  // namespace projector
