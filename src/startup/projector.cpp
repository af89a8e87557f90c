/*
 * Gives a new run its default image and attaches its video to the host's display.
 */
#include "startup/projector.h"

#include "sequence/default_image.h"

namespace projector {

Projector::Projector(HostServices hostServices, DisplayKind kind)
    : host(hostServices), displayKind(kind) {
  writeDefaultImage(image.current());
  host.display->attach(video);
}

}  // namespace projector
