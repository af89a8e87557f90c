/*
 * Paints one full 640 by 480 picture, the quay, and three small ones on a transparent ground. The
 * quay is built from back to front, so a later step can hide the foot or edge of an earlier one:
 * sky and sea, headland, houses, stone, lamp posts, water, boat. house() and lampPost() take their
 * heights from kQuayTop and kLampTop, while the headland and the rowing boat sit at fixed
 * coordinates. The ripples come from a random sequence with a fixed seed, so the picture is the
 * same on each run.
 */
#include "harbour.h"

#include <algorithm>

#include "random.h"
#include "show_palettes.h"

namespace demo::harbour {

namespace {

void house(Canvas& c, int x, int w, int top, bool lit) {
  c.fillRect(x, top, w, kQuayTop - top, Wall);
  c.fillRect(x + w - 4, top, 4, kQuayTop - top, StoneDark);
  c.fillPolygon({{x - 3, top}, {x + w / 2, top - w / 3}, {x + w + 3, top}}, Roof);
  c.fillRect(x + w / 2 + 6, top - w / 3 - 4, 6, 14, Roof);  // chimney
  // The 30 taken off keeps the foot of the wall free for the door, which is 22 high. With top 118
  // there are (126 - 30) / 28 = 3 rows, and the last ends above row 198.
  for (int row = 0; row < (kQuayTop - top - 30) / 28; ++row)
    for (int col = 0; col < w / 20; ++col) {
      // Columns are 20 wide with the window 6 in, so the last window ends before w - 4, where the
      // dark side strip begins; with w 80 it spans 66 to 75.
      const int wx = x + 6 + col * 20, wy = top + 10 + row * 28;
      const bool on = lit && (row + col) % 2 == 0;
      c.fillRect(wx, wy, 10, 14, on ? Glow : Dark);
      c.fillRect(wx + 4, wy, 2, 14, StoneDark);
    }
  c.fillRect(x + w / 2 - 5, kQuayTop - 22, 10, 22, Dark);
}

void lampPost(Canvas& c, int x) {
  c.fillRect(x - 2, kLampTop + 20, 4, kQuayTop - kLampTop - 20, Ink);
  c.fillRect(x - 6, kQuayTop - 6, 12, 6, Ink);
  c.fillRect(x - 8, kLampTop + 18, 16, 3, Ink);
  // The unlit glass. lampLit() repeats this outline shifted by 16 and 4, so it covers the glass
  // exactly when its corner lies at x - 16, kLampTop - 4; for the post at 96 that is 80, 146.
  // Change both shapes together.
  c.fillPolygon({{x - 7, kLampTop + 18},
                 {x - 5, kLampTop + 4},
                 {x + 5, kLampTop + 4},
                 {x + 7, kLampTop + 18}},
                Dark);
  c.fillPolygon({{x - 7, kLampTop + 4}, {x, kLampTop - 2}, {x + 7, kLampTop + 4}}, Ink);
}

}  // namespace

Canvas quay() {
  Canvas c(640, 480, SkyTop);
  c.gradient(0, 0, 640, 170, {SkyTop, SkyTop, SkyMid, SkyLow});
  c.fillRect(0, 170, 640, kQuayTop - 170, Water);  // the open sea beyond the harbour
  c.fillRect(0, 170, 640, 2, SkyLow);
  // Wrapped multiples of 97 and 13 scatter the glints without a random draw: i = 7 gives x 39, y
  // 207. The rows stay between 176 and 235, above the quay.
  for (int i = 0; i < 30; ++i) c.fillRect((i * 97) % 640, 176 + (i * 13) % 60, 8, 1, WaterLight);
  // the headland far off to the right, and the lighthouse on it
  c.fillPolygon({{452, 200}, {470, 120}, {520, 92}, {640, 86}, {640, 210}, {560, 214}}, StoneDark);
  // The rock's top is near row 89 here and the tower reaches down to row 93, so the two overlap
  // and leave no gap.
  c.fillRect(kLighthouseLamp.x - 7, kLighthouseLamp.y + 8, 14, 28, White);
  c.fillRect(kLighthouseLamp.x - 7, kLighthouseLamp.y + 18, 14, 6, BoatRed);
  c.fillRect(kLighthouseLamp.x - 5, kLighthouseLamp.y - 3, 10, 8, Glow);
  c.fillRect(kLighthouseLamp.x - 8, kLighthouseLamp.y + 5, 16, 3, Ink);
  c.fillPolygon({{kLighthouseLamp.x - 7, kLighthouseLamp.y - 3},
                 {kLighthouseLamp.x, kLighthouseLamp.y - 10},
                 {kLighthouseLamp.x + 7, kLighthouseLamp.y - 3}},
                Ink);
  // the houses along the harbour
  const struct {
    int x, w, top;
    bool lit;
  } houses[] = {{-10, 70, 118, false}, {64, 56, 96, true},    {124, 80, 130, false},
                {208, 60, 108, true},  {272, 76, 124, false}, {352, 58, 100, false},
                {414, 64, 134, true}};
  // The first house starts at -10 and runs off the left edge; the last ends at 478, over the
  // headland's left tip but well short of the lighthouse.
  for (const auto& h : houses) house(c, h.x, h.w, h.top, h.lit);
  // the quay
  c.fillRect(0, kQuayTop, 640, 56, Stone);
  // y / 12 % 2 shifts alternate courses by half a stone: rows 254, 266, 278 and 290 start at 16,
  // 0, 16 and 0. The last joints run on to row 301, and the dark edge painted later from row 300
  // trims them.
  for (int y = kQuayTop + 10; y < kQuayTop + 56; y += 12)
    for (int x = (y / 12 % 2) * 16; x < 640; x += 32) c.fillRect(x, y, 1, 12, StoneDark);
  for (int y = kQuayTop + 10; y < kQuayTop + 56; y += 12) c.fillRect(0, y, 640, 1, StoneDark);
  c.fillRect(0, kQuayTop, 640, 3, StoneDark);
  c.fillRect(0, kQuayTop + 56, 640, 6, Ink);
  for (const int x : kLampPosts) lampPost(c, x);
  for (const int x : {40, 300, 560}) {  // bollards
    c.fillRect(x, kQuayTop + 34, 10, 14, Ink);
    c.fillRect(x - 2, kQuayTop + 32, 14, 4, Ink);
  }
  // the water, with the sky and the lit windows in it
  c.gradient(0, kQuayTop + 62, 640, 480 - kQuayTop - 62, {WaterLight, Water, Water});
  Random random(9);
  for (int i = 0; i < 260; ++i) {
    // Row, column and length are drawn in that fixed order, as separate initialisers run one after
    // the other. One more draw would shift the ripples that follow it.
    const int y = kQuayTop + 66 + random.below(170), x = random.below(640);
    c.fillRect(x, y, 4 + random.below(10), 1, i % 5 ? WaterLight : SkyMid);
  }
  // The dither level falls from 16 on row 310 to 3 on row 323, so the shadow fades away from the
  // quay.
  for (int y = kQuayTop + 66; y < kQuayTop + 80; ++y)  // the quay's shadow on the water
    c.ditherRect(0, y, 640, 1, Water, Ink, 16 - (y - kQuayTop - 66));
  // a rowing boat tied up on the left
  c.fillPolygon({{20, 330}, {120, 330}, {108, 346}, {32, 346}}, BoatRed);
  c.fillRect(20, 330, 100, 3, White);
  c.line(70, 330, 60, kQuayTop + 50, Ink);
  return c;
}

Canvas lampLit() {
  Canvas c(32, 32, kTransparent);
  for (int y = 0; y < 32; ++y)  // a halo, every other pixel
    for (int x = 0; x < 32; ++x) {
      const int d = (x - 16) * (x - 16) + (y - 14) * (y - 14);
      // Skipped pixels stay transparent, so the quay shows through the halo. 16, 4 has d = 100 and
      // an even sum and is lit; its neighbour 17, 4 is not.
      if (d < 15 * 15 && (x + y) % 2 == 0 && d > 8 * 8) c.set(x, y, Glow);
    }
  c.fillPolygon({{9, 22}, {11, 8}, {21, 8}, {23, 22}}, Glow);
  c.fillRect(15, 10, 2, 10, White);
  return c;
}

Canvas lamplighter(int step) {
  Canvas c(48, 104, kTransparent);
  const int ground = 103;
  // The feet land at 18 - stride and 24 + stride: 12 and 30 in step 0, 20 and 22 in step 1, so the
  // walk alternates a wide and a closed stance. Step 2 stands at 16 and 26.
  const int stride = step == 0 ? 6 : step == 1 ? -2 : 2;
  c.thickLine(18, ground - 34, 18 - stride, ground, 4, Ink);  // legs
  c.thickLine(24, ground - 34, 24 + stride, ground, 4, Ink);
  c.fillRect(14, ground - 70, 16, 38, Coat);  // the coat
  c.fillPolygon({{12, ground - 40}, {32, ground - 40}, {34, ground - 28}, {10, ground - 28}}, Coat);
  c.fillCircle(22, ground - 78, 7, Skin);  // head and cap
  c.fillRect(14, ground - 88, 16, 5, Ink);
  c.fillRect(14, ground - 84, 20, 2, Ink);
  // the pole with its little flame, carried forward or raised to a lamp
  const Point hand{30, ground - 58};
  // Raised, the tip at row 4 puts the flame on rows 0 to 3, the very top of the canvas; a longer
  // pole needs a taller picture.
  const Point tip = step == 2 ? Point{40, 4} : Point{44, ground - 92};
  c.thickLine(28, ground - 64, hand.x, hand.y, 3, Coat);
  c.line(hand.x, hand.y + 10, tip.x, tip.y, Ink);
  c.fillRect(tip.x - 1, tip.y - 4, 3, 4, Glow);
  return c;
}

Canvas boat() {
  Canvas c(136, 48, kTransparent);
  for (int x = 8; x < 124; ++x) {  // the hull, bow to the left: she comes in from the right
    // The bow sweeps up, from 28 at x = 21 to 24 at x = 8. Below, the bottom rises at both ends:
    // 36 at x = 8, 44 amidships, 39 at x = 123.
    const int top = 28 + (x < 24 ? (24 - x) / 4 : 0) * -1;
    const int bottom = 44 - (x < 20 ? (20 - x) * 2 / 3 : 0) - (x > 112 ? (x - 112) / 2 : 0);
    c.fillRect(x, top, 1, bottom - top, BoatRed);
    c.set(x, top, White);
  }
  c.fillRect(64, 12, 30, 16, White);
  c.fillRect(68, 16, 6, 6, Glow);
  c.fillRect(80, 16, 6, 6, Glow);
  c.fillRect(64, 10, 30, 2, Ink);
  c.fillRect(44, 0, 2, 28, Ink);
  c.fillRect(40, 6, 4, 4, Glow);  // her lamp is lit
  return c;
}

}  // namespace demo::harbour
