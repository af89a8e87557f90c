#pragma once
// Paints parts of the page picture into an output of 32-bit pixels (the window's surface),
// scaled onto the picture's place there by nearest neighbour. With a whole factor each stored
// pixel becomes a block of factor x factor output pixels; any other size (the EGA's 4:3 shape,
// a window too small for one stored pixel a pixel) takes for each output pixel the stored
// pixel under its centre. Only the output pixels of the parts asked for are written.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/page_picture.h"

namespace projector {

// A rectangle of output pixels.
struct OutputRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const OutputRect&, const OutputRect&) = default;
};

// Output memory: `pitchBytes` apart, rows of at least `width` pixels, `height` rows.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int pitchBytes = 0;
  int width = 0;
  int height = 0;
};

class PicturePainter {
 public:
  // The page of `rows` stored rows goes to `place` in the output (which must lie inside it).
  void layOut(int rows, OutputRect place);
  const OutputRect& place() const { return place_; }
  // The sixteen colours as output pixel values.
  void setColours(const std::array<uint32_t, 16>& pixels);

  // Paints `part` of the picture and returns the output pixels it covers (maybe none, when a
  // shrunk picture drops every row or column of it).
  OutputRect paint(const PagePicture& picture, const PageRect& part, const PixelTarget& target);

 private:
  OutputRect place_;
  int rows_ = 0;
  // The first output column of each stored column and the first output row of each stored
  // row, relative to the place, with one more entry for the end.
  std::vector<int> columnStart_;
  std::vector<int> rowStart_;
  // The sixteen colours as the output pixels of two neighbours, first index in the low four bits of
  // the key: one look-up paints two pixels.
  std::array<std::array<uint32_t, 2>, 256> pairs_{};
  std::vector<uint32_t> stored_;  // one stored row of the part being painted
};

}  // namespace projector
