#pragma once
// How a stored page becomes an output picture: whole-number nearest-neighbour scaling, and for
// the EGA page (640 x 350, pixels 35/48 as wide as tall) either the pixel aspect written into
// a video file or, for pictures without one, the rows stretched to 4:3.

#include <cstdint>
#include <vector>

#include "display/planar_display.h"
#include "export/shown_picture.h"

namespace projector {

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

struct OutputGeometry {
  int width = 0;
  int height = 0;
  int scale = 1;               // output columns per stored column
  std::vector<int> sourceRow;  // the stored row each output row shows
  int aspectNum = 1;           // width : height of one output pixel
  int aspectDen = 1;

  // The output rows and columns that show any part of a rectangle of stored pixels.
  PixelRect covering(const PixelRect& stored) const;
  // Whether the output is the picture as it is stored, pixel for pixel.
  bool isStoredSize(const ShownPicture& picture) const {
    return scale == 1 && width == picture.width && height == picture.rows;
  }
};

enum class AspectHandling : uint8_t { SquarePixels, PixelAspect, StretchToFourThree };

OutputGeometry outputGeometry(DisplayKind kind, int scale, AspectHandling aspect);

// The colour indices of an output rectangle, row-major, nearest neighbour.
void scaleIndices(const ShownPicture& picture, const OutputGeometry& geometry,
                  const PixelRect& rect, uint8_t* out);

}  // namespace projector
