#pragma once
// The pure geometry of the zoom box: the 32 bracket points of a rectangle and the 16-step
// interpolation between two of them. Coordinates are 16-bit unsigned, as the player computes
// them; a small or off-screen rectangle gives points outside the page, which the drawing skips.

#include <array>
#include <cstdint>

#include "sequence/clip_window_entry.h"

namespace projector {

inline constexpr int kBracketPoints = 32;
inline constexpr int kZoomSteps = 16;

struct BracketPoint {
  uint16_t x = 0;
  uint16_t y = 0;
  friend bool operator==(const BracketPoint&, const BracketPoint&) = default;
};

using BracketPoints = std::array<BracketPoint, kBracketPoints>;
using ZoomPath = std::array<uint16_t, kZoomSteps>;

// Points 0..15 trace the four corner brackets on the outline, 16..31 the same one pixel in;
// each bracket arm is a segment from point 2i to point 2i + 1.
BracketPoints bracketPoints(const ClipWindow& rect);

// Positions 0..15 from start toward end. The step is diff div 15; the remainder is doubled
// each step and pays one extra unit whenever it reaches 16, so the path can stop short of the
// end or pass it by a few units.
ZoomPath interpolateZoom(uint16_t start, uint16_t end);

}  // namespace projector
