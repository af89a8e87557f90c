/*
 * Sizes the picture from its height, 350 rows giving a width of (1400 + 1) / 3 = 467 with the
 * aspect kept, and finds the fitting scale by trying one step up at a time.
 */
#include "platform/sdl/window_geometry.h"

namespace projector {

PictureSize pictureSize(DisplayKind kind, bool aspect, int scale) {
  const int height = visibleRows(kind) * scale;
  if (!aspect) return {kScreenWidth * scale, height};
  // A 4:3 picture, rounded to the nearest whole pixel.
  return {(height * 4 + 1) / 3, height};
}

int fittingScale(DisplayKind kind, bool aspect, PictureSize bounds) {
  // Scale 1 is not tested, so bounds too small for it still give 1.
  int scale = 1;
  while (scale < kLargestScale) {
    const PictureSize next = pictureSize(kind, aspect, scale + 1);
    if (next.width > bounds.width || next.height > bounds.height) break;
    ++scale;
  }
  return scale;
}

}  // namespace projector
