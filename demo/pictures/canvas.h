#pragma once
// A 16-colour picture being drawn by code: one colour index per pixel, 255 = transparent.
// The demo's pictures are drawn with it and written as indexed PNG files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

inline constexpr uint8_t kTransparent = 255;

struct Colour {
  uint8_t r, g, b;  // 8 bits each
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
  void ring(int cx, int cy, int outer, int inner, uint8_t colour);
  void line(int x0, int y0, int x1, int y1, uint8_t colour);
  // Ordered-dither blend between two colours by a level 0..16 at each pixel.
  void ditherRect(int x, int y, int w, int h, uint8_t a, uint8_t b, int level);
  void verticalBands(int y, int h, const std::vector<uint8_t>& colours);
  // Text in the built-in 8 x 16 cell font, scaled by an integer factor.
  void text(int x, int y, std::string_view s, uint8_t colour, int scale = 1);
  static int textWidth(std::string_view s, int scale = 1) { return static_cast<int>(s.size()) * 8 * scale; }
  void blit(const Canvas& source, int x, int y);

  // Writes an indexed PNG with the 16 colours (index 255 -> fully transparent entry 16).
  bool writePng(const std::string& path, const std::vector<Colour>& palette) const;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace demo
