#pragma once
// The effects as the player runs them: the pattern dissolve, step by step with the frame's
// delay between steps, and the zoom box, found by looking ahead in the frame table.

#include <cstdint>

namespace projector {

struct Player;

void dissolve(Player& p, uint16_t patternTableOffset, uint16_t steps);

enum class ZoomDecision { Read, Skip };
// For a kind-0 entry at currentFrame: read it as a clip window, or skip it (possibly after
// running the zoom box on it and the two entries that follow). Sets nextFrameKind on skip.
ZoomDecision checkZoomBox(Player& p);
// The effect on entries e, e+1, e+2 (e = currentFrame).
void zoomBox(Player& p);

}  // namespace projector
