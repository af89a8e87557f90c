#pragma once
// The size of the picture in the window: an integer number of window rows per stored row,
// and a width that gives the display's own shape. The EGA's 640 x 350 page filled a 4:3
// screen, so its pixels were 35/48 as wide as tall; no integer factor gives that, so the
// height is scaled by an integer and the width fitted to it.

#include "display/planar_display.h"

namespace projector {

struct PictureSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

inline constexpr int kLargestScale = 16;

// The picture at integer scale `scale` (1 or more).
PictureSize pictureSize(DisplayKind kind, bool aspect, int scale);
// The largest scale whose picture fits in `bounds` (at least 1, at most kLargestScale).
int fittingScale(DisplayKind kind, bool aspect, PictureSize bounds);

}  // namespace projector
