/*
 * Composes 640 by 480 text cards from a framed ground, an optional round picture and lines of
 * shadowed lettering. card() layers them in that order, so the letters lie on top. drawLine() and
 * placeOf() both take a line's left edge from leftOf(), which keeps a rectangle cut from the
 * finished card in step with the letters drawn there.
 */
#include "cards.h"

#include <algorithm>

#include "show_palettes.h"

namespace demo::cards {

using namespace card;

namespace {

constexpr int kMedallionX = 320, kMedallionY = 138, kMedallionR = 76;

// Colours run from the top of the letters to the bottom, and smoothText() spreads them over the
// height. Small plain lines use just the first, so Silver becomes White there.
std::vector<uint8_t> coloursOf(Style style) {
  switch (style) {
    case Style::Gold:
      return {GoldLight, GoldLight, Gold, Gold, Gold, Amber, Amber, Bronze};
    case Style::Silver:
      return {White, Silver, Silver, Silver};
    case Style::Blue:
      return {Sea};
  }
  return {White};
}

void diamond(Canvas& c, int cx, int cy, int r, uint8_t colour) {
  // The right and bottom corners reach further out because fillPolygon() leaves out its far edges:
  // r = 3 gives a diamond 7 pixels wide and 8 tall.
  c.fillPolygon({{cx, cy - r}, {cx + r + 1, cy + 1}, {cx, cy + r + 2}, {cx - r - 1, cy + 1}},
                colour);
}

int leftOf(const Line& line) {
  // "A Day at" at scale 2 is 128 pixels wide, so centring puts it at column 256.
  return line.x >= 0 ? line.x : (640 - Canvas::textWidth(line.text, line.scale)) / 2;
}

void drawLine(Canvas& c, const Line& line) {
  const int x = leftOf(line);
  if (line.scale == 1 && line.style != Style::Gold) {
    c.text(x + 1, line.y + 1, line.text, Shadow);
    c.text(x, line.y, line.text, coloursOf(line.style).front());
    return;
  }
  // The shadow moves 1, 2 or 3 pixels for scales 1, 2 and 4, and placeOf() leaves room for it.
  const int offset = std::max(1, line.scale / 2 + 1);
  c.smoothText(x, line.y, line.text, line.scale, coloursOf(line.style), Shadow, offset, offset);
}

}  // namespace

Place placeOf(const Line& line) {
  const int w = Canvas::textWidth(line.text, line.scale);
  // Both sides are cut to multiples of 8, with spare pixels added first so that rounding down
  // cannot clip the letters or shadow. For that 128-pixel line at 256, left is 248 and right is
  // 402 rounded down to 400.
  const int left = (leftOf(line) - 8) / 8 * 8;
  const int right = (leftOf(line) + w + line.scale + 16) / 8 * 8;
  return {left, line.y - 4, right - left, 16 * line.scale + line.scale + 10};
}

Canvas ground() {
  Canvas c(640, 480, Night);
  c.gradient(0, 0, 640, 480, {Night, Deep, Blue, Violet, Blue, Deep, Night});
  c.frameRect(12, 12, 616, 456, FrameDark);
  c.frameRect(14, 14, 612, 452, Frame);
  c.frameRect(15, 15, 610, 450, Frame);
  c.frameRect(19, 19, 602, 442, FrameDark);
  c.frameRect(20, 20, 600, 440, Bronze);
  // Centred on the corners of the frame that starts at 15: 15 + 610 - 1 = 624 and 15 + 450 - 1 =
  // 464.
  for (const Point corner : {Point{15, 15}, Point{624, 15}, Point{15, 464}, Point{624, 464}}) {
    diamond(c, corner.x, corner.y, 7, Gold);
    diamond(c, corner.x, corner.y, 3, GoldLight);
  }
  for (const int x : {200, 320, 440}) {  // small ornaments along the top and bottom edges
    diamond(c, x, 15, 4, Gold);
    diamond(c, x, 464, 4, Gold);
  }
  return c;
}

Canvas medallion() {
  // 2 * 76 + 8 = 160, which gives the rim, 4 pixels beyond the picture's radius, its room.
  const int d = 2 * kMedallionR + 8;
  Canvas m(d, d, kTransparent);
  const int cx = d / 2, cy = d / 2, r = kMedallionR;
  Canvas scene(d, d, Night);
  scene.gradient(0, 0, d, cy + 18, {Deep, Violet, Red, Amber, Gold, GoldLight});
  scene.fillCircle(cx + 6, cy + 16, 16, GoldLight);  // the sun on the horizon
  // Painted after the sun, so the sea covers its lower part from row cy + 18 down.
  scene.gradient(0, cy + 18, d, d - cy - 18, {Sea, Blue, Deep});
  for (int y = cy + 22; y < d; y += 5)
    for (int x = (y * 7) % 13; x < d; x += 13 + (y % 5))
      scene.fillRect(x, y, 4 + (y - cy) / 12, 1, Gold);
  // the point and its lighthouse in silhouette
  scene.fillPolygon({{cx - r, cy + 60},
                     {cx - r, cy + 6},
                     {cx - 52, cy + 2},
                     {cx - 30, cy + 12},
                     {cx - 18, cy + 30},
                     {cx - 10, cy + 60}},
                    Shadow);
  const int tx = cx - 40;  // the tower's middle, clear of the frame all the way up
  for (int y = cy - 40; y < cy + 6; ++y) {
    // The tower widens downwards, from a half width of 5 at the top to 8 at the foot.
    const int half = 5 + (y - (cy - 40)) * 4 / 46;
    scene.fillRect(tx - half, y, 2 * half, 1, Shadow);
  }
  scene.fillRect(tx - 8, cy - 42, 16, 3, Shadow);  // the gallery, the lamp and its cap
  scene.fillRect(tx - 4, cy - 50, 8, 8, GoldLight);
  scene.fillRect(tx - 1, cy - 50, 2, 8, Shadow);
  scene.fillPolygon({{tx - 6, cy - 50}, {tx, cy - 57}, {tx + 6, cy - 50}}, Shadow);
  for (int i = 6; i < 56; ++i)  // its beam out over the sea, fading as it goes
    for (int j = -(i / 9); j <= i / 9; ++j)
      if ((i + j * 3) % 4 != 0 || i < 30) scene.set(tx + i, cy - 46 + j + i / 14, GoldLight);
  for (int k = 0; k < 2; ++k) {  // two gulls
    const int gx = cx + 30 + k * 18, gy = cy - 58 + k * 14;
    scene.thickLine(gx - 7, gy - 3, gx, gy, 2, Shadow);
    scene.thickLine(gx, gy, gx + 7, gy - 3, 2, Shadow);
  }
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      // The square scene is cut round here. Pixels past the rim stay transparent, so blit() keeps
      // the card's ground around it.
      const int dd = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (dd <= r * r)
        m.set(x, y, scene.at(x, y));
      else if (dd <= (r + 3) * (r + 3))
        m.set(x, y, Frame);
      else if (dd <= (r + 4) * (r + 4))
        m.set(x, y, FrameDark);
    }
  return m;
}

Canvas card(const std::vector<Line>& lines, bool withMedallion) {
  Canvas c = ground();
  if (withMedallion) {
    const Canvas m = medallion();
    // The centre less half of 160 puts it at (240, 58), down to row 217, above the lines of the
    // title and end cards.
    c.blit(m, kMedallionX - m.width() / 2, kMedallionY - m.height() / 2);
  }
  for (const Line& line : lines) drawLine(c, line);
  return c;
}

}  // namespace demo::cards
