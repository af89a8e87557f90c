#pragma once
// The visible page as the window shows it: 32-bit pixels through the presenter's colours.
// It remembers what it last showed (the page's bytes and its sixteen colours), so a refresh
// that would show the same picture again costs one comparison and no drawing.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/planar_display.h"

namespace projector {

// 0xAARRGGBB, the layout of SDL_PIXELFORMAT_ARGB8888.
inline uint32_t argbOf(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

class PagePicture {
 public:
  // True when the page or its colours differ from the picture last converted (always true
  // the first time and after `invalidate`).
  bool changed(const PlanarDisplay& display, DisplayKind kind);
  // Takes the page as it is now and writes it as rows of `pitchPixels` pixels into `out`,
  // which holds at least pitchPixels * visibleRows(kind) pixels.
  void convert(const PlanarDisplay& display, DisplayKind kind, std::span<uint32_t> out,
               int pitchPixels);
  void invalidate() { valid_ = false; }

 private:
  std::array<uint32_t, 16> coloursNow(const PlanarDisplay& display, DisplayKind kind) const;
  bool valid_ = false;
  DisplayKind kind_ = DisplayKind::Vga;
  std::array<uint32_t, 16> colours_{};
  std::array<std::vector<uint8_t>, 4> planes_;  // the visible bytes of each plane, as shown
};

}  // namespace projector
