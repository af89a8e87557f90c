/*
 * Draws shapes, text and copied pictures as colour indices in one row-by-row pixel array and
 * writes the result as a PNG. The drawing methods end in set(), which drops pixels outside the
 * canvas, so a shape may hang over an edge, while at() answers reads out there with kTransparent.
 * Later drawing covers earlier drawing, so the order of calls decides what lies in front. Colours
 * stay bare indices until writePng() pairs them with a palette.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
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

// Stores the index as given, so drawing with kTransparent clears pixels back to see-through.
void Canvas::set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

// A width or height of zero or less paints nothing, because the loops never start.
void Canvas::fillRect(int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, colour);
}

void Canvas::frameRect(int x, int y, int w, int h, uint8_t colour) {
  fillRect(x, y, w, 1, colour);
  // The far edges sit at h - 1 and w - 1, so the frame stays inside its w by h rectangle.
  fillRect(x, y + h - 1, w, 1, colour);
  fillRect(x, y, 1, h, colour);
  fillRect(x + w - 1, y, 1, h, colour);
}

void Canvas::fillCircle(int cx, int cy, int radius, uint8_t colour) {
  // The inner radius of -1 switches off the hole test in ring(); an inner radius of 0 would leave
  // the centre pixel unpainted.
  ring(cx, cy, radius, -1, colour);
}

void Canvas::ring(int cx, int cy, int outer, int inner, uint8_t colour) {
  for (int j = -outer; j <= outer; ++j)
    for (int i = -outer; i <= outer; ++i) {
      const int d = i * i + j * j;
      // Squared distances avoid a root. The outer radius belongs to the ring and the inner one
      // does not: radii 5 and 3 paint squared distances 10 to 25.
      if (d <= outer * outer && (inner < 0 || d > inner * inner)) set(cx + i, cy + j, colour);
    }
}

void Canvas::line(int x0, int y0, int x1, int y1, uint8_t colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Bresenham's method in integers: err tracks how far the pixels stray from the true line, with
  // dy kept negative so that one loop serves all directions. From (0,0) to (3,1) it paints (0,0),
  // (1,0), (2,1), (3,1).
  int err = dx + dy;
  for (;;) {
    set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // Taken once before both tests, since the x step changes err and the y test must still see the
    // old value.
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
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The threshold depends on the absolute pixel position, so patches drawn separately join without
  // a seam, and gradient() can work a row at a time. Level 0 gives pure a, 16 pure b, and 8 half
  // of each.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, kBayer[j & 3][i & 3] < level ? b : a);
}

void Canvas::gradient(int x, int y, int w, int h, const std::vector<uint8_t>& colours) {
  if (colours.size() < 2) {
    if (!colours.empty()) fillRect(x, y, w, h, colours[0]);
    return;
  }
  // Each pair of neighbouring colours blends over its share of the rows in 17 dither levels.
  const int segments = static_cast<int>(colours.size()) - 1;
  for (int row = 0; row < h; ++row) {
    // Three colours over 33 rows make two segments: row 16 gets position 16, which is segment 1 at
    // level 0, the pure middle colour. The max keeps a single row from dividing by zero.
    const int position = row * segments * 16 / std::max(1, h - 1);
    // The last row lands on segments * 16; without the min it would start a segment past the end
    // and read beyond the colours. Held back, it becomes level 16 of the last pair.
    const int segment = std::min(segments - 1, position / 16);
    ditherRect(x, y + row, w, 1, colours[segment], colours[segment + 1], position - segment * 16);
  }
}

void Canvas::recolour(int x, int y, int w, int h, uint8_t from, uint8_t to) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (at(i, j) == from) set(i, j, to);
}

void Canvas::fillEllipse(int cx, int cy, int rx, int ry, uint8_t colour) {
  if (rx <= 0 || ry <= 0) return;
  for (int j = -ry; j <= ry; ++j)
    for (int i = -rx; i <= rx; ++i)
      if (static_cast<long>(i) * i * ry * ry + static_cast<long>(j) * j * rx * rx <=
          static_cast<long>(rx) * rx * ry * ry)
        set(cx + i, cy + j, colour);
}

void Canvas::thickLine(int x0, int y0, int x1, int y1, int width, uint8_t colour) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int s = 0; s <= steps; ++s) {
    // With both ends on one point steps is 0, and the test avoids the division and leaves a single
    // square. Squares reach width / 2 up and left of the path, so width 2 covers x - 1 and x.
    const int x = steps ? x0 + (x1 - x0) * s / steps : x0;
    const int y = steps ? y0 + (y1 - y0) * s / steps : y0;
    fillRect(x - width / 2, y - width / 2, width, width, colour);
  }
}

void Canvas::fillPolygon(const std::vector<Point>& points, uint8_t colour) {
  if (points.size() < 3) return;
  int top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  std::vector<double> crossings;
  for (int y = top; y <= bottom; ++y) {
    // Vertices have whole coordinates, so a scan line through the pixel centres never meets one:
    // level edges drop out and the crossings come in pairs.
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % points.size()];
      if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
        crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
      for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5)); x + 0.5 < crossings[i + 1]; ++x)
        set(x, y, colour);
  }
}

void Canvas::text(int x, int y, std::string_view s, uint8_t colour, int scale) {
  for (std::size_t c = 0; c < s.size(); ++c) {
    for (int row = 0; row < 16; ++row) {
      // The highest bit is the leftmost pixel of the cell. Clear bits paint nothing, so the ground
      // shows between the strokes.
      const uint8_t bits = glyphRow(static_cast<uint8_t>(s[c]), row);
      for (int bit = 0; bit < 8; ++bit)
        if (bits & (0x80 >> bit))
          fillRect(x + (static_cast<int>(c) * 8 + bit) * scale, y + row * scale, scale, scale,
                   colour);
    }
  }
}

namespace {

// One step of the Scale2x rule on a bitmap: each pixel becomes four, and a corner takes the
// colour of its two neighbours where they agree and the other two do not, which rounds
// staircases into diagonals.
std::vector<uint8_t> scale2x(const std::vector<uint8_t>& in, int w, int h) {
  std::vector<uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  const auto px = [&](int x, int y) {
    // Beyond the border the nearest edge pixel is repeated, so strokes touching the edge keep
    // their shape.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return in[static_cast<std::size_t>(y) * w + x];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t b = px(x, y - 1), d = px(x - 1, y), e = px(x, y), f = px(x + 1, y),
                    hh = px(x, y + 1);
      const uint8_t e0 = (d == b && b != f && d != hh) ? d : e;
      const uint8_t e1 = (b == f && b != d && f != hh) ? f : e;
      const uint8_t e2 = (d == hh && d != b && hh != f) ? d : e;
      const uint8_t e3 = (hh == f && d != hh && b != f) ? f : e;
      const std::size_t o = static_cast<std::size_t>(2 * y) * (2 * w) + 2 * x;
      out[o] = e0;
      out[o + 1] = e1;
      out[o + 2 * w] = e2;
      out[o + 2 * w + 1] = e3;
    }
  return out;
}

}  // namespace

void Canvas::smoothText(int x, int y, std::string_view s, int scale,
                        const std::vector<uint8_t>& rowColours, uint8_t shadow, int dx, int dy) {
  int w = textWidth(s), h = 16;
  std::vector<uint8_t> bits(static_cast<std::size_t>(w) * h, 0);
  for (std::size_t c = 0; c < s.size(); ++c)
    for (int row = 0; row < 16; ++row) {
      const uint8_t glyph = glyphRow(static_cast<uint8_t>(s[c]), row);
      for (int bit = 0; bit < 8; ++bit)
        if (glyph & (0x80 >> bit)) bits[static_cast<std::size_t>(row) * w + c * 8 + bit] = 1;
    }
  int factor = 1;
  // Doubles while the scale stays divisible: 4 gives two smoothing passes and rest 1, 6 gives one
  // pass and rest 3, and 3 gives none and rest 3.
  while (factor * 2 <= scale && (scale % (factor * 2)) == 0) {
    bits = scale2x(bits, w, h);
    w *= 2;
    h *= 2;
    factor *= 2;
  }
  const int rest = scale / factor;  // any factor left over is plain enlargement
  const auto paint = [&](int ox, int oy, bool asShadow) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        if (!bits[static_cast<std::size_t>(j) * w + i]) continue;
        const uint8_t colour = asShadow
                                   ? shadow
                                   : rowColours[static_cast<std::size_t>(j) * rowColours.size() /
                                                static_cast<std::size_t>(h)];
        fillRect(ox + i * rest, oy + j * rest, rest, rest, colour);
      }
  };
  // The whole shadow goes down before any letter, or one letter's shadow would fall across its
  // neighbour. Empty rowColours leave just the shadow.
  if (shadow != kTransparent) paint(x + dx, y + dy, true);
  if (!rowColours.empty()) paint(x, y, false);
}

void Canvas::centredText(int y, std::string_view s, uint8_t colour, int scale) {
  text((width_ - textWidth(s, scale)) / 2, y, s, colour, scale);
}

void Canvas::centredSmoothText(int y, std::string_view s, int scale,
                               const std::vector<uint8_t>& rowColours, uint8_t shadow, int dx,
                               int dy) {
  smoothText((width_ - textWidth(s, scale)) / 2, y, s, scale, rowColours, shadow, dx, dy);
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
  // Areas beyond the source's edges come out transparent, as at() reports them.
  Canvas c(w, h, kTransparent);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) c.set(i, j, at(x + i, y + j));
  return c;
}

void Canvas::blit(const Canvas& source, int x, int y) {
  for (int j = 0; j < source.height(); ++j)
    for (int i = 0; i < source.width(); ++i)
      if (source.at(i, j) != kTransparent) set(x + i, y + j, source.at(i, j));
}

bool Canvas::writePng(const std::string& path, const Palette& palette) const {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in the calls below also
  // lands here, frees the structs and returns false; the file closes itself on return.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> entries(17);
  for (std::size_t i = 0; i < 16; ++i)
    entries[i] = {palette.colours[i].r, palette.colours[i].g, palette.colours[i].b};
  // Palette and transparency must be set before png_write_info, which writes them out ahead of the
  // pixel rows.
  png_set_PLTE(png, info, entries.data(), 17);
  std::vector<png_byte> alpha(17, 255);
  alpha[16] = 0;
  png_set_tRNS(png, info, alpha.data(), 17, nullptr);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint8_t c = at(x, y);
      // The mask keeps other indices within the 16 colours: 18 would be written as 2.
      row[static_cast<std::size_t>(x)] = c == kTransparent ? 16 : static_cast<png_byte>(c & 15);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace demo
