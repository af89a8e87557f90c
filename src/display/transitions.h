#pragma once
// The drawing of the two effects: one step of the pattern dissolve, and the brackets of the
// zoom box, inverted on the page. How many steps they take and how they are paced is the
// player's.

#include <array>
#include <cstdint>

#include "display/screen.h"
#include "display/zoom_box_geometry.h"

namespace projector {

inline constexpr uint16_t kDissolvePatternBytes = 4;  // one byte per row, rows repeat every four
using DissolvePattern = std::array<uint8_t, kDissolvePatternBytes>;

// One step: the pattern's bits take the new picture's pixels (at newPicture), the others keep
// the old ones (at objectArea), over `bytes` bytes of rows of widthBytes. Both rectangles must
// lie inside a plane; whatever lies outside is left.
void blendDissolveStep(ScreenBuffer& buffer, uint16_t objectArea, uint16_t newPicture,
                       uint16_t widthBytes, uint16_t bytes, const DissolvePattern& pattern);

// The bracket paths of a zoom from one rectangle to another.
struct ZoomPaths {
  std::array<ZoomPath, kBracketPoints> x;
  std::array<ZoomPath, kBracketPoints> y;
};
ZoomPaths zoomPaths(const ClipWindow& from, const ClipWindow& to);
// Inverts the brackets of step `step` under the XOR function.
void drawBracketSet(Screen& screen, const ZoomPaths& paths, int step);
// Inverts one bracket segment from a to b (a vertical one when their x are equal), leaving out
// what lies off the visible page.
void invertBracketSegment(Screen& screen, BracketPoint a, BracketPoint b);
// Inverts pixel (x, y) of the visible page under the XOR function through the registers, one
// bit mask, read and write; outside the page: nothing. The segments above give the same bytes.
void invertPixel(Screen& screen, int x, int y);

}  // namespace projector
