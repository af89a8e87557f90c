#pragma once
// A picture laid out by seqtool for people to look at (contact sheets, palette swatches): RGB,
// 3 bytes a pixel, with text in the player's own band font.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/font_glyphs.h"

namespace seqtool {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// A picture being laid out: RGB, 3 bytes a pixel.
struct RgbCanvas {
  int width, height;
  std::vector<uint8_t> rgb;
  RgbCanvas(int w, int h, uint8_t grey)
      : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, grey) {}
  void set(int x, int y, const uint8_t* c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::copy_n(c, 3, rgb.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 3);
  }
  void text(int x, int y, const std::string& s, int maxChars) {
    static const uint8_t kInk[3] = {230, 230, 230};
    text(x, y, s, maxChars, kInk);
  }
  void text(int x, int y, const std::string& s, int maxChars, const uint8_t* ink) {
    for (int i = 0; i < static_cast<int>(s.size()) && i < maxChars; ++i) {
      const auto& glyph = projector::kBandFont16[static_cast<unsigned char>(s[i])];
      for (int row = 0; row < kGlyphHeight; ++row)
        for (int bit = 0; bit < kGlyphWidth; ++bit)
          if (glyph[row] & (0x80 >> bit)) set(x + i * kGlyphWidth + bit, y + row, ink);
    }
  }
  void fill(int x0, int y0, int w, int h, const uint8_t* c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) set(x, y, c);
  }
};

}  // namespace seqtool
