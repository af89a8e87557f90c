#pragma once
// The pattern dissolve and the zoom box.

#include <cstdint>

#include "display/zoom_box_geometry.h"

namespace projector {

struct Projector;

void dissolve(Projector& p, uint16_t patternTableOffset, uint16_t steps);

enum class ZoomDecision { Read, Skip };
// For a kind-0 entry at currentFrame: read it as a clip window, or skip it (possibly after
// running the zoom box on it and the two entries that follow). Sets nextFrameKind on skip.
ZoomDecision checkZoomBox(Projector& p);
// The effect on entries e, e+1, e+2 (e = currentFrame).
void zoomBox(Projector& p);
// Inverts one bracket segment from a to b (a vertical one when their x are equal), leaving out
// what lies off the visible page.
void invertBracketSegment(Projector& p, BracketPoint a, BracketPoint b);
// Inverts pixel (x, y) of the visible page under the XOR function; outside the page: nothing.
void invertPixel(Projector& p, int x, int y);

}  // namespace projector
