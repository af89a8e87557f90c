#pragma once
// The picture for the page: the visible page as colour indices with its sixteen colours, handed
// to the page's canvas only when it differs from what the page shows.

#include <array>
#include <cstdint>
#include <vector>

#include "display/planar_display.h"

namespace projector {

struct PageView {
  std::vector<uint8_t> indices;   // 640 x rows, row-major
  std::array<uint8_t, 48> rgb{};  // the colour of each index, red, green, blue
  int rows = 0;
};

// The page as the presenter sees it now.
PageView pageViewOf(const PlanarDisplay& display, DisplayKind kind);

class PageOutput {
 public:
  // Shows the page on the canvas when it or its colours changed since the last call.
  void present(const PlanarDisplay& display, DisplayKind kind);
  void invalidate() { shown_ = false; }
  // How many different pictures the page has been shown.
  uint64_t pictures() const { return pictures_; }

 private:
  bool shown_ = false;
  PageView view_;
  uint64_t pictures_ = 0;
};

}  // namespace projector
