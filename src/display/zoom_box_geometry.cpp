/*
 * Computes where the zoom box's brackets stand, in 16-bit wrapping arithmetic: bracketPoints gives
 * the segment ends of one rectangle, and interpolateZoom moves one coordinate of such a point
 * toward its counterpart in another.
 */
#include "display/zoom_box_geometry.h"

namespace projector {
namespace {

uint16_t add(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(a + b);
}
// Wraps below zero: 0 - 1 gives 65535, which invertBracketSegment reads as -1 and leaves off the
// page.
uint16_t sub(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(a - b);
}

}  // namespace

// Where two arms meet, only one holds the corner pixel, as inverting it twice would cancel it: the
// top arm starts at left + 1, the left arm ends at left.
BracketPoints bracketPoints(const ClipWindow& rect) {
  const uint16_t a = rect.left;
  const uint16_t b = rect.right;
  const uint16_t c = rect.top;
  const uint16_t d = rect.bottom;
  const auto qx = static_cast<uint16_t>(sub(b, a) >> 2);
  const auto qy = static_cast<uint16_t>(sub(d, c) >> 2);
  return {{
      {add(a, 1), c},          {add(a, qx), c},
      {sub(b, qx), c},         {b, c},
      {b, add(c, 1)},          {b, add(c, qy)},
      {b, sub(d, qy)},         {b, d},
      {sub(b, 1), d},          {sub(b, qx), d},
      {add(a, qx), d},         {a, d},
      {a, sub(d, 1)},          {a, sub(d, qy)},
      {a, add(c, qy)},         {a, c},
      {add(a, 2), add(c, 1)},  {add(a, qx), add(c, 1)},
      {sub(b, qx), add(c, 1)}, {sub(b, 1), add(c, 1)},
      {sub(b, 1), add(c, 2)},  {sub(b, 1), add(c, qy)},
      {sub(b, 1), sub(d, qy)}, {sub(b, 1), sub(d, 1)},
      {sub(b, 2), sub(d, 1)},  {sub(b, qx), sub(d, 1)},
      {add(a, qx), sub(d, 1)}, {add(a, 1), sub(d, 1)},
      {add(a, 1), sub(d, 2)},  {add(a, 1), sub(d, qy)},
      {add(a, 1), add(c, qy)}, {add(a, 1), add(c, 1)},
  }};
}

ZoomPath interpolateZoom(uint16_t start, uint16_t end) {
  constexpr uint16_t kIntervals = kZoomSteps - 1;
  constexpr uint16_t kCarryAt = 16;
  const bool up = end > start;
  const uint16_t diff = up ? sub(end, start) : sub(start, end);
  const auto q = static_cast<uint16_t>(diff / kIntervals);
  auto m = static_cast<uint16_t>(diff % kIntervals);
  ZoomPath path{};
  uint16_t position = start;
  path[0] = position;
  // From 0 to 20, q is 1 and m is 5: m goes to 10, then to 20, which pays a unit and falls back to
  // 5, so two steps cover 3 units and the path ends at 22.
  for (int k = 1; k < kZoomSteps; ++k) {
    position = up ? add(position, q) : sub(position, q);
    m = static_cast<uint16_t>(2 * m);
    if (m >= kCarryAt) {
      m = sub(m, kIntervals);
      position = up ? add(position, 1) : sub(position, 1);
    }
    path[static_cast<std::size_t>(k)] = position;
  }
  return path;
}

}  // namespace projector
