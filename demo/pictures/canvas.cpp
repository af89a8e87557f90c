#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "demo_font.h"

namespace demo {

Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

uint8_t Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kTransparent;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void Canvas::fillRect(int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, colour);
}

void Canvas::frameRect(int x, int y, int w, int h, uint8_t colour) {
  fillRect(x, y, w, 1, colour);
  fillRect(x, y + h - 1, w, 1, colour);
  fillRect(x, y, 1, h, colour);
  fillRect(x + w - 1, y, 1, h, colour);
}

void Canvas::fillCircle(int cx, int cy, int radius, uint8_t colour) { ring(cx, cy, radius, -1, colour); }

void Canvas::ring(int cx, int cy, int outer, int inner, uint8_t colour) {
  for (int j = -outer; j <= outer; ++j)
    for (int i = -outer; i <= outer; ++i) {
      const int d = i * i + j * j;
      if (d <= outer * outer && (inner < 0 || d > inner * inner)) set(cx + i, cy + j, colour);
    }
}

void Canvas::line(int x0, int y0, int x1, int y1, uint8_t colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::ditherRect(int x, int y, int w, int h, uint8_t a, uint8_t b, int level) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, kBayer[j & 3][i & 3] < level ? b : a);
}

void Canvas::verticalBands(int y, int h, const std::vector<uint8_t>& colours) {
  if (colours.size() < 2) {
    if (!colours.empty()) fillRect(0, y, width_, h, colours[0]);
    return;
  }
  // Each pair of neighbouring colours blends over its share of the rows in 17 dither levels.
  const int segments = static_cast<int>(colours.size()) - 1;
  for (int row = 0; row < h; ++row) {
    const int position = row * segments * 16 / std::max(1, h - 1);
    const int segment = std::min(segments - 1, position / 16);
    ditherRect(0, y + row, width_, 1, colours[segment], colours[segment + 1], position - segment * 16);
  }
}

void Canvas::text(int x, int y, std::string_view s, uint8_t colour, int scale) {
  for (std::size_t c = 0; c < s.size(); ++c) {
    for (int row = 0; row < 16; ++row) {
      const uint8_t bits = glyphRow(static_cast<uint8_t>(s[c]), row);
      for (int bit = 0; bit < 8; ++bit)
        if (bits & (0x80 >> bit))
          fillRect(x + (static_cast<int>(c) * 8 + bit) * scale, y + row * scale, scale, scale, colour);
    }
  }
}

void Canvas::blit(const Canvas& source, int x, int y) {
  for (int j = 0; j < source.height(); ++j)
    for (int i = 0; i < source.width(); ++i)
      if (source.at(i, j) != kTransparent) set(x + i, y + j, source.at(i, j));
}

bool Canvas::writePng(const std::string& path, const std::vector<Colour>& palette) const {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> entries(17);
  for (std::size_t i = 0; i < 16 && i < palette.size(); ++i)
    entries[i] = {palette[i].r, palette[i].g, palette[i].b};
  png_set_PLTE(png, info, entries.data(), 17);
  std::vector<png_byte> alpha(17, 255);
  alpha[16] = 0;
  png_set_tRNS(png, info, alpha.data(), 17, nullptr);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint8_t c = at(x, y);
      row[static_cast<std::size_t>(x)] = c == kTransparent ? 16 : static_cast<png_byte>(c & 15);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace demo
