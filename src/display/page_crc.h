#pragma once
// A checksum of what the page shows, for frame logs and tests.

#include <cstdint>

#include "display/planar_display.h"

namespace projector {

// CRC-32 of the visible page: plane 0 of the visible rows, then planes 1, 2 and 3.
uint32_t visiblePageCrc(const PlanarDisplay& display, DisplayKind kind);

}  // namespace projector
