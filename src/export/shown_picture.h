#pragma once
// The picture a viewer sees: the visible page as colour indices with the 16 colours in force,
// and the watcher that tells, cheaply, when it has changed.

#include <array>
#include <cstdint>
#include <vector>

#include "display/planar_display.h"
#include "display/presenter.h"

namespace projector {

struct ShownPicture {
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> indices;  // one colour index a pixel, row-major
  std::array<Rgb, 16> colours{};

  Rgb rgbAt(std::size_t pixel) const { return colours[indices[pixel] & 15]; }
};

bool operator==(const Rgb& a, const Rgb& b);

class PageWatcher {
 public:
  // Looks at the visible page and its colours; true when they differ from the last look (or at
  // the first), and then picture() is the new picture.
  bool look(const PlanarDisplay& display, DisplayKind kind);
  const ShownPicture& picture() const { return picture_; }

 private:
  std::vector<uint8_t> planes_;  // the visible bytes of the four planes at the last change
  ShownPicture picture_;
};

}  // namespace projector
