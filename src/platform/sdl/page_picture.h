#pragma once
// The visible page as the window last showed it: a copy of its plane bytes and its sixteen
// colours. Taking the page again tells which parts of it differ from that copy, so a refresh
// that would show the same picture costs one comparison, and a small change costs the drawing
// of its own rectangles only.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/planar_display.h"
#include "display/presenter.h"

namespace projector {

// A part of the page in stored pixels. x and width are whole bytes of eight pixels.
struct PageRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

class PagePicture {
 public:
  // More changed bands than this are joined, so a present never makes many tiny uploads.
  static constexpr int kMostRects = 16;

  // Takes the page as it is now and returns the parts that differ from the copy taken before:
  // nothing, some rectangles in top-to-bottom order, or the whole page (the first time, after
  // `invalidate`, or when the kind or a colour changed).
  std::span<const PageRect> take(const PlanarDisplay& display, DisplayKind kind);
  void invalidate() { valid_ = false; }

  DisplayKind kind() const { return kind_; }
  int rows() const { return visibleRows(kind_); }
  const std::array<Rgb, 16>& colours() const { return colours_; }
  // The colour index of each pixel of byte `column` of `row`, leftmost pixel in the lowest
  // byte of the result.
  uint64_t indicesOf(int row, int column) const;

 private:
  bool valid_ = false;
  DisplayKind kind_ = DisplayKind::Vga;
  std::array<Rgb, 16> colours_{};
  std::array<std::vector<uint8_t>, 4> planes_;  // the visible bytes of each plane, as taken
  std::vector<PageRect> changes_;
};

}  // namespace projector
