#pragma once
// A 16-colour picture being drawn by code: one colour index per pixel, 255 = transparent.
// The demo's pictures are drawn with it and written as indexed PNG files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palettes.h"

namespace demo {

inline constexpr uint8_t kTransparent = 255;

struct Point {
  int x, y;
};

class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = 0);
  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t at(int x, int y) const;
  void set(int x, int y, uint8_t colour);

  void fillRect(int x, int y, int w, int h, uint8_t colour);
  void frameRect(int x, int y, int w, int h, uint8_t colour);
  void fillCircle(int cx, int cy, int radius, uint8_t colour);
  void fillEllipse(int cx, int cy, int rx, int ry, uint8_t colour);
  void ring(int cx, int cy, int outer, int inner, uint8_t colour);
  void line(int x0, int y0, int x1, int y1, uint8_t colour);
  void thickLine(int x0, int y0, int x1, int y1, int width, uint8_t colour);
  // Fills the polygon by the even-odd rule, pixel centres inside.
  void fillPolygon(const std::vector<Point>& points, uint8_t colour);
  // Ordered-dither blend between two colours by a level 0..16 at each pixel.
  void ditherRect(int x, int y, int w, int h, uint8_t a, uint8_t b, int level);
  // Rows from y to y + h - 1 blend through the colours from top to bottom, in 17 dither
  // levels between each neighbouring pair.
  void gradient(int x, int y, int w, int h, const std::vector<uint8_t>& colours);
  void verticalBands(int y, int h, const std::vector<uint8_t>& colours) {
    gradient(0, y, width_, h, colours);
  }
  // Replaces every pixel of colour `from` inside the rectangle by `to`.
  void recolour(int x, int y, int w, int h, uint8_t from, uint8_t to);

  // Text in the built-in 8 x 16 cell font, scaled by an integer factor.
  void text(int x, int y, std::string_view s, uint8_t colour, int scale = 1);
  static int textWidth(std::string_view s, int scale = 1) {
    return static_cast<int>(s.size()) * 8 * scale;
  }
  // Text in the font enlarged by 2 or 4 with its diagonals smoothed (the Scale2x rule), each
  // row of the letters painted in the colour `rowColours` gives for its place from the top
  // (spread over the height), and a shadow of `shadow` offset by (dx, dy) when shadow is not
  // transparent.
  void smoothText(int x, int y, std::string_view s, int scale,
                  const std::vector<uint8_t>& rowColours, uint8_t shadow = kTransparent, int dx = 0,
                  int dy = 0);
  static int smoothTextWidth(std::string_view s, int scale) { return textWidth(s, scale); }
  void centredText(int y, std::string_view s, uint8_t colour, int scale = 1);
  void centredSmoothText(int y, std::string_view s, int scale,
                         const std::vector<uint8_t>& rowColours, uint8_t shadow = kTransparent,
                         int dx = 0, int dy = 0);

  void blit(const Canvas& source, int x, int y);
  Canvas crop(int x, int y, int w, int h) const;

  // Writes an indexed PNG whose 16 entries are the palette's colours (index 255 -> a fully
  // transparent entry 16), so that the picture reads the same by index and by colour.
  bool writePng(const std::string& path, const Palette& palette) const;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace demo
