/*
 * Draws the bay and everything that moves over it as canvases of palette indices. The panorama is
 * painted from back to front, and several steps read back the colour already there to decide where
 * they may draw, so their order matters. The weather and firework pieces crop a fresh panorama
 * twice, draw on one copy and use the untouched one as a mask. Random details come from fixed
 * seeds, so repeated calls give the same picture, which lets a piece cover the bay exactly.
 */
#include "bay.h"

#include <algorithm>
#include <cmath>

#include "random.h"
#include "show_palettes.h"

namespace demo::bay {

namespace {

// Draws a house standing on row ground, with a roof that overhangs 4 pixels on each side. With
// bigWindow the lamp-lit window goes to the fixed kCottageWindow and not to a place relative to x,
// so the cottage and that constant must move together. In the panorama its wall spans 78 to 121
// and the window 96 to 111, ending just above the door.
void cottage(Canvas& c, int x, int ground, int w, int h, bool bigWindow) {
  c.fillRect(x, ground - h, w, h, White);
  c.fillRect(x + w - 3, ground - h, 3, h, Rock);  // the side in shade
  c.fillPolygon({{x - 4, ground - h}, {x + w / 2, ground - h - w / 2 + 2}, {x + w + 4, ground - h}},
                Red);
  c.fillRect(x + w / 2 - 3, ground - 10, 6, 10, Ink);  // door
  if (bigWindow) {
    c.fillRect(kCottageWindow.x, kCottageWindow.y, 16, 12, Lamp);
    c.fillRect(kCottageWindow.x + 7, kCottageWindow.y, 2, 12, Ink);
    c.fillRect(kCottageWindow.x, kCottageWindow.y + 5, 16, 2, Ink);
  } else {
    c.fillRect(x + 4, ground - h + 5, 6, 6, Lamp);
    // A second window only where the wall has room: a width of 32 gets two, a width of 30 one.
    if (w > 30) c.fillRect(x + w - 12, ground - h + 5, 6, 6, Lamp);
  }
}

void tree(Canvas& c, int x, int ground, int r) {
  c.fillRect(x - 2, ground - r, 4, r, Ink);
  // The crown's centre is one and a half radii above the ground, so the lower half of the trunk
  // stays visible: with r 12 the crown ends about 6 rows up.
  c.fillCircle(x, ground - r - r / 2, r, GrassDark);
  c.fillCircle(x - r / 3, ground - r - r / 2 - r / 3, r / 2, Grass);
}

void lighthouse(Canvas& c, int cx, int base) {
  const int top = base - 92;
  for (int y = top; y < base; ++y) {  // a tapering tower in white and red bands
    // The half width grows from 12 at the top to 17 at the foot, in whole pixels.
    const int half = 12 + (y - top) * 6 / 92;
    // 92 rows in bands of 23 make four, starting with white at the top and ending with red.
    const uint8_t band = ((y - top) / 23) % 2 ? Red : White;
    c.fillRect(cx - half, y, 2 * half, 1, band);
    c.fillRect(cx + half - 4, y, 4, 1, band == White ? Rock : Ink);
  }
  c.fillRect(cx - 4, base - 14, 8, 14, Ink);    // door
  c.fillRect(cx - 17, top - 4, 34, 4, Ink);     // gallery
  c.fillRect(cx - 10, top - 22, 20, 18, Lamp);  // the lamp room's glass
  // Bars at -10, -4, 2 and 8 from the centre; the last one closes the right edge of the glass.
  for (int x = cx - 10; x <= cx + 10; x += 6) c.fillRect(x, top - 22, 2, 18, Ink);
  c.fillPolygon({{cx - 13, top - 22}, {cx, top - 36}, {cx + 13, top - 22}}, Red);
  c.fillRect(cx - 1, top - 42, 2, 6, Ink);
  // the keeper's house beside it
  c.fillRect(cx - 62, base - 26, 40, 26, White);
  c.fillPolygon({{cx - 66, base - 26}, {cx - 42, base - 42}, {cx - 18, base - 26}}, Red);
  c.fillRect(cx - 54, base - 18, 8, 8, Lamp);
  c.fillRect(cx - 34, base - 18, 8, 8, Lamp);
}

}  // namespace

Canvas panorama() {
  Canvas c(640, 480, SkyTop);
  c.gradient(0, 0, 640, kHorizon, {SkyTop, SkyTop, SkyMid, SkyLow});
  Random random(7);
  for (int i = 0; i < 140; ++i) {  // stars, in the top of the sky where it is one colour
    const int x = random.below(640), y = random.below(78);
    c.set(x, y, Star);
    // Every ninth star becomes a small cross.
    if (i % 9 == 0) {
      c.set(x - 1, y, Star);
      c.set(x + 1, y, Star);
      c.set(x, y - 1, Star);
      c.set(x, y + 1, Star);
    }
  }
  // The far headland on the left, low over the horizon.
  c.fillPolygon(
      {{0, kHorizon}, {0, 214}, {40, 206}, {90, 210}, {150, 222}, {230, 238}, {310, kHorizon}},
      Hills);
  // The sea, darker towards the shore, with glints that thicken under the sun's path.
  c.gradient(0, kHorizon, 640, 230, {SeaFar, SeaFar, SeaNear});
  for (int i = 0; i < 420; ++i) {
    const int y = kHorizon + 3 + random.below(225);
    // The sun's path widens towards the viewer: at row 450 it is 140 pixels wide around column
    // 336, with glints 11 to 14 long. Odd glints fall anywhere on the sea.
    const int spread = 40 + (y - kHorizon) / 2;
    const bool underSun = i % 2 == 0;
    const int x = underSun ? 336 - spread / 2 + random.below(spread) : random.below(640);
    const int len = 3 + (y - kHorizon) / 25 + random.below(4);
    c.fillRect(x, y, len, 1, Glint);
  }
  // The cliff on the right, with the lighthouse on top.
  c.fillPolygon(
      {{410, 480}, {418, 300}, {440, 240}, {458, 204}, {490, 192}, {640, 186}, {640, 480}}, Rock);
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 186; y < 480; ++y) {  // the face in shadow towards the sea, and its ledges
    // Column 410 is the leftmost point of the cliff polygon; a row without rock runs to 640 and is
    // skipped below.
    int edge = 410;
    while (edge < 640 && c.at(edge, y) != Rock) ++edge;
    for (int x = edge; x < 640; ++x) {
      // Shade counts how many of the 16 dither cells turn dark. It starts at 12 on the cliff's
      // edge and reaches 0 after 36 pixels; ledges add 5 on three rows out of every 27.
      const int shade = std::max(0, 12 - (x - edge) / 3) + ((y / 3) % 9 == 0 ? 5 : 0);
      if (c.at(x, y) == Rock && kBayer[y & 3][x & 3] < shade) c.set(x, y, Ink);
    }
  }
  for (int i = 0; i < 50; ++i) {  // cracks
    const int x = 450 + random.below(190), y = 214 + random.below(256);
    // The length is drawn only for a crack that lands on rock, so reshaping the cliff also shifts
    // the random numbers that place the flowers further down.
    if (c.at(x, y) == Rock) c.fillRect(x, y, 4 + random.below(10), 1, Ink);
  }
  // Painted after the shading and the cracks, so the turf covers them along the cliff top.
  c.fillPolygon(
      {{452, 210}, {462, 198}, {492, 188}, {640, 182}, {640, 196}, {520, 198}, {480, 206}}, Grass);
  c.fillPolygon(
      {{452, 210}, {480, 206}, {520, 198}, {640, 196}, {640, 204}, {520, 206}, {470, 214}},
      GrassDark);
  lighthouse(c, kLighthouseX, 190);
  // The village on the green slope at the left, down to the pier.
  c.fillPolygon(
      {{0, 480}, {0, 262}, {60, 268}, {140, 286}, {210, 318}, {260, 352}, {300, 400}, {330, 480}},
      Grass);
  c.fillPolygon({{0, 480}, {0, 400}, {120, 390}, {220, 410}, {300, 440}, {330, 480}}, GrassDark);
  c.fillPolygon(
      {{0, 262}, {60, 268}, {140, 286}, {210, 318}, {214, 322}, {140, 292}, {60, 274}, {0, 268}},
      GrassDark);
  for (int x = 0; x < 300; ++x) {  // a dry-stone wall along the foot of the village
    const int y = 398 + x * x / 3000;
    // The wall appears only on grass, so it stops by itself where the slope ends.
    if (c.at(x, y) != Grass && c.at(x, y) != GrassDark) continue;
    c.fillRect(x, y, 1, 7, Rock);
    // The joints shift from one group of nine columns to the next, giving stones of uneven width:
    // they fall at 0, 15, 21, 27 and so on.
    if ((x + (x / 9) * 3) % 9 == 0) c.fillRect(x, y, 1, 7, Ink);
    if (x % 9 == 4) c.set(x, y + 3, Ink);
    c.set(x, y + 7, Ink);
  }
  for (int k = 0; k < 40; ++k) {  // flowers in the grass below it
    const int x = 8 + random.below(270), y = 420 + random.below(56);
    // Both flower heads must land on dark grass, which keeps them off the wall and the lighter
    // slope.
    if (c.at(x, y) != GrassDark || c.at(x + 2, y + 1) != GrassDark) continue;
    c.set(x, y, k % 3 ? Red : White);
    c.set(x + 2, y + 1, k % 2 ? Sun : White);
    c.set(x + 1, y + 2, Grass);
  }
  c.thickLine(112, 380, 150, 384, 5, Rock);  // the lane down to the pier
  c.thickLine(150, 384, 200, 358, 5, Rock);
  // Trees come before the cottages, so a house covers any tree it overlaps.
  tree(c, 30, 300, 12);
  tree(c, 176, 330, 10);
  tree(c, 238, 370, 13);
  cottage(c, 16, 312, 32, 22, false);
  cottage(c, 78, 322, 44, 28, true);
  cottage(c, 134, 336, 30, 20, false);
  cottage(c, 60, 360, 36, 24, false);
  cottage(c, 150, 372, 34, 22, false);
  // The pier, out from the shore below the village.
  c.fillRect(200, kPierTop, 150, 8, Rock);
  c.fillRect(200, kPierTop + 8, 150, 3, Ink);
  for (int x = 214; x < 350; x += 34) c.fillRect(x, kPierTop + 11, 4, 16, Ink);  // piles
  // The posts fall at 226, 266, 306 and 346, the last one flush with the pier's end at column 349.
  for (int x = 226; x < 350; x += 40) c.fillRect(x, kPierTop - 8, 4, 8, Ink);    // mooring posts
  return c;
}

Canvas sun() {
  Canvas c(56, 48, kTransparent);
  c.fillCircle(24, 24, 22, Sun);
  return c;
}

Canvas gull(int pose) {
  Canvas c(56, 24, kTransparent);
  // The wing tip moves by the full lift and the elbow by half of it, which bends the wing. For
  // pose 0 the elbow is at row 6 and the tip at row 3; for pose 2 they are at 13 and 19.
  const int lift = pose == 0 ? -9 : pose == 1 ? 0 : 7;
  const int cx = 24, cy = 12;
  for (int side : {-1, 1}) {  // wings: grey above a dark leading edge, black tips
    const Point elbow{cx + side * 10, cy + lift / 2 - 2};
    const Point tip{cx + side * 23, cy + lift};
    c.thickLine(cx, cy, elbow.x, elbow.y, 3, White);
    c.thickLine(elbow.x, elbow.y, tip.x, tip.y, 2, White);
    c.line(cx, cy - 2, elbow.x, elbow.y - 2, Rock);
    c.line(elbow.x, elbow.y - 1, tip.x, tip.y - 1, Rock);
    // The offset on the right side puts the black tip inside the wing's end, so the tips cover
    // columns 1 to 4 and 44 to 47.
    c.fillRect(tip.x - (side > 0 ? 3 : 0), tip.y - 1, 4, 2, Ink);
  }
  // Body and head are drawn over the wings to hide where they join.
  c.fillEllipse(cx, cy + 1, 8, 3, White);  // body
  c.line(cx - 8, cy + 3, cx + 6, cy + 3, Rock);
  c.fillCircle(cx + 9, cy, 3, White);  // head
  c.set(cx + 10, cy - 1, Ink);
  c.fillRect(cx + 12, cy, 4, 1, Red);
  return c;
}

Canvas gullLeading(int pose) {
  Canvas c(112, 48, kTransparent);
  // The gull fills the lower left quarter; the upper right one, from kSecondGull, is exactly one
  // gull canvas in size.
  c.blit(gull(pose), 0, 24);
  return c;
}

Canvas gullSitting() {
  Canvas c(24, 16, kTransparent);
  c.fillEllipse(10, 9, 7, 4, White);
  c.fillEllipse(8, 8, 6, 2, Rock);  // the folded wing
  c.fillCircle(16, 5, 3, White);
  c.set(17, 4, Ink);
  c.fillRect(19, 5, 3, 1, Red);
  c.fillRect(1, 7, 3, 2, Ink);   // tail
  c.fillRect(9, 13, 1, 3, Red);  // legs
  c.fillRect(12, 13, 1, 3, Red);
  return c;
}

// Shrinks the level boat by taking one pixel for each block of factor by factor, so the palette
// indices stay exact where averaging would make up new ones. Size 1 halves it to 40 by 20, and any
// other size quarters it. The canvas is 8 columns wider than the picture, and those stay clear.
Canvas boatFar(int size) {
  const Canvas near = boat(0);
  const int factor = size == 1 ? 2 : 4;
  Canvas c(near.width() / factor + 8, near.height() / factor, kTransparent);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x + 8 < c.width(); ++x) {
      // the most telling pixel of each block: anything drawn wins over the clear ground
      uint8_t pick = kTransparent;
      // Scanning stops at the first drawn pixel from the top, so the one-pixel white deck line
      // wins over the red hull beneath it.
      for (int j = 0; j < factor && pick == kTransparent; ++j)
        for (int i = 0; i < factor && pick == kTransparent; ++i)
          pick = near.at(x * factor + i, y * factor + j);
      c.set(x, y, pick);
    }
  return c;
}

Canvas boat(int pitch) {
  Canvas c(80, 40, kTransparent);
  // Tilts about column 34 in whole steps. With pitch 1 the stern at column 4 rises 2 pixels and
  // the bow at column 67 sinks 2; columns 23 to 45 stay put.
  const auto tilt = [&](int x) { return pitch * (x - 34) / 12; };
  for (int x = 4; x < 68; ++x) {  // the hull, its bow on the right
    const int deck = 26 + tilt(x);
    // The keel lies 9 rows below the deck amidships and rises at both ends, to 5 rows at the stern
    // and 2 at the bow.
    const int keel = deck + 9 - (x < 12 ? (12 - x) / 2 : 0) - (x > 56 ? (x - 56) * 2 / 3 : 0);
    c.fillRect(x, deck, 1, std::max(1, keel - deck), Red);
    c.set(x, deck, White);
    c.set(x, keel, Ink);
  }
  // Wheelhouse and mast each take the tilt of a single column, so they move as a whole and are not
  // sheared. At column 26 that tilt is 0 for every pitch from -1 to 1.
  c.fillRect(20, 16 + tilt(26), 16, 10, White);  // the wheelhouse
  c.fillRect(23, 19 + tilt(26), 4, 4, Lamp);
  c.fillRect(29, 19 + tilt(26), 4, 4, Lamp);
  c.fillRect(20, 14 + tilt(26), 16, 2, Ink);
  c.fillRect(46, 4 + tilt(47), 2, 22, Ink);  // mast and flag
  c.fillRect(48, 4 + tilt(48), 8, 5, Red);
  return c;
}

Piece stormClouds() {
  const Canvas bay = panorama();
  // Both canvases start as the same crop, so they differ only where something is drawn over.
  Piece p{bay.crop(0, 0, 640, 96), bay.crop(0, 0, 640, 96), 0, 0};
  Canvas& c = p.over;
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < 56; ++y)  // the overcast deck
    for (int x = 0; x < 640; ++x) {
      // Asks the clean copy, because the clouds use sky colours themselves and the lighthouse must
      // stay in front.
      const uint8_t under = p.clean.at(x, y);
      // The lighter colour gains with depth, from none of the dither cells in row 0 to 15 of 16 in
      // row 55.
      if (under == SkyTop || under == SkyMid || under == SkyLow || under == Star)
        c.set(x, y, kBayer[y & 3][x & 3] < y * 16 / 56 ? SkyLow : SkyMid);
    }
  Random random(11);
  // heaped clouds along its underside: light tops, dark bellies, in three rows from the back
  for (int row = 0; row < 3; ++row)
    for (int x = -20 + row * 17; x < 660; x += 34 + random.below(20)) {
      const int r = 12 + random.below(12) + row * 2, cy = 40 + row * 14 + random.below(8);
      for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
          if (i * i + j * j > r * r) continue;
          // Runs from about 16 at the top of the cloud through 0 at its centre to -16 at the
          // bottom, so the colours go from Sun through SkyLow and SkyMid to SkyTop.
          const int lit = (-i - j * 2) * 8 / r;  // lit from above left
          uint8_t colour = lit > 6 ? Sun : lit > -2 ? SkyLow : lit > -9 ? SkyMid : SkyTop;
          // Half of the pixels just below the bright rim turn bright too, which softens the step.
          if (lit > 4 && lit <= 6 && kBayer[(cy + j) & 3][(x + i) & 3] < 8) colour = Sun;
          const uint8_t under = p.clean.at(x + i, cy + j);  // behind the lighthouse, not over it
          if (under == SkyTop || under == SkyMid || under == SkyLow || under == Star)
            c.set(x + i, cy + j, colour);
        }
    }
  for (int y = 70; y < 96; ++y)  // ragged lower edge into the sky below
    for (int x = 0; x < 640; ++x)
      if (c.at(x, y) != p.clean.at(x, y) && kBayer[y & 3][x & 3] < (y - 70) / 2 + (y > 90 ? 8 : 0))
        c.set(x, y, p.clean.at(x, y));
  return p;
}

Piece rain() {
  const int top = 124, h = 152;
  const Canvas bay = panorama();
  Piece p{bay.crop(0, top, 640, h), bay.crop(0, top, 640, h), 0, top};
  Random random(5);
  for (int k = 0; k < 900; ++k) {  // streaks slanting with the wind
    // Starts may lie past the right edge because the streaks lean left: one starting at column 645
    // with 13 pixels still ends at 639.
    const int x = random.below(660), y = random.below(h), len = 6 + random.below(8);
    for (int i = 0; i < len; ++i) p.over.set(x - i / 2, y + i, i % 4 == 3 ? SkyLow : White);
  }
  return p;
}

Piece rainbow() {
  const int top = 96, h = 152;
  const Canvas bay = panorama();
  Piece p{bay.crop(0, top, 304, h), bay.crop(0, top, 304, h), 0, top};
  const uint8_t bands[] = {Red,   Red,   Red,    Sun,    Sun,    Sun,   Grass,
                           Grass, Grass, SeaFar, SeaFar, SeaFar, Hills, Hills};
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // In the piece's own rows: 184 is row 280 of the bay, so the arc's centre lies 30 rows below the
  // horizon and less than a half circle shows.
  const int cx = 150, cy = 250 - top + 30;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 304; ++x) {
      const int r = static_cast<int>(std::lround(std::hypot(x - cx, y - cy)));
      // Band 0 is the outer red at radius 146, band 13 the innermost at 133.
      const int band = 146 - r;
      if (band < 0 || band >= 14) continue;
      const uint8_t under = p.clean.at(x, y);
      if (under != SkyTop && under != SkyMid && under != SkyLow && under != Hills && under != Star)
        continue;
      // fainter towards its feet, so it seems to stand in the haze over the sea
      const int strength = std::clamp(20 - (y * 12) / h, 6, 16);
      if (kBayer[y & 3][x & 3] < strength) p.over.set(x, y, bands[band]);
    }
  return p;
}

Piece burst(int kind, int cx, int cy) {
  // The left edge is rounded down to a multiple of 8, so the burst's centre is no longer at the
  // middle of the piece; ox restores it. For cx 300 the piece starts at 184 and ox is 116.
  const int left = (cx - kBurstW / 2) / 8 * 8, top = cy - kBurstH / 2;
  Canvas bay = panorama();
  Piece p{bay.crop(left, top, kBurstW, kBurstH), bay.crop(left, top, kBurstW, kBurstH), left, top};
  const int ox = cx - left, oy = cy - top;
  // The seed depends on kind and column, so the same burst comes out alike each time while others
  // differ.
  Random random(static_cast<uint32_t>(17 + kind * 5 + cx));
  const int rays = kind == 0 ? 32 : kind == 1 ? 24 : 40;
  for (int r = 0; r < rays; ++r) {
    // Rays are spread evenly, then each is turned by up to 0.15 radians to break the regularity.
    const double a = 2 * 3.14159265 * r / rays + random.below(10) / 60.0;
    const int len = kind == 2 ? 48 + random.below(24) : 62 + random.below(12);
    for (int i = 6; i < len; i += kind == 0 ? 3 : 2) {
      // A spark 60 pixels out along a willow ray hangs 40 pixels lower.
      const double droop = kind == 1 ? i * i / 90.0 : 0;  // the willow's sparks fall as they go
      const int x = ox + static_cast<int>(i * std::cos(a)),
                y = oy + static_cast<int>(i * std::sin(a) + droop);
      const uint8_t colour = i > len - 8 ? Glint : Sun;
      // far across the bay: the sparks show only against the sky
      const auto spark = [&](int sx, int sy) {
        // Testing the clean copy lets rays cross, as sparks already drawn in the other copy do not
        // count as obstacles.
        const uint8_t under = p.clean.at(sx, sy);
        if (under == SkyTop || under == SkyMid || under == SkyLow || under == Star)
          p.over.set(sx, sy, colour);
      };
      spark(x, y);
      if (i % 6 == 0 && kind != 1) spark(x + 1, y);
    }
    p.over.set(ox + static_cast<int>(len * std::cos(a)), oy + static_cast<int>(len * std::sin(a)),
               White);
  }
  if (kind == 0) p.over.ring(ox, oy, 18, 16, Glint);
  p.over.fillCircle(ox, oy, 3, White);
  return p;
}

Canvas moon() {
  Canvas c(48, 48, kTransparent);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 40; ++x) {
      const int dx = x - 20, dy = y - 24;
      const int ex = x - 11,
                ey = y - 20;  // the shadowed part, a disc moved aside: lit on the right
      // Lit inside the moon's disc but outside the shadow's: (35, 24) passes both tests, while
      // (10, 24) lies in the shadow and stays clear.
      if (dx * dx + dy * dy <= 19 * 19 && ex * ex + ey * ey > 18 * 18) c.set(x, y, Sun);
    }
  return c;
}

Canvas rocket() {
  // Rows 20 to 39 stay clear for the flame, whose first row falls at 20, right below the stick.
  Canvas c(16, 40, kTransparent);
  c.fillRect(5, 4, 6, 12, Red);
  c.fillPolygon({{5, 4}, {8, 0}, {11, 4}}, White);
  c.fillRect(5, 8, 6, 2, White);
  c.fillRect(7, 16, 2, 4, Rock);  // the stick
  return c;
}

Canvas rocketFlame(int flicker) {
  Canvas c(16, 24, kTransparent);
  // Each step of flicker adds 3 rows; up to flicker 3 the flame and its sparks fit the 24 rows.
  const int len = 10 + flicker * 3;
  for (int i = 0; i < len; ++i) {
    // Tapers in three steps: with 10 rows the flame is 6 wide for four rows, then 4 and 2 wide for
    // three rows each.
    const int half = std::max(0, 3 - i * 3 / len);
    c.fillRect(8 - half, 4 + i, 2 * half, 1, i < len / 2 ? Lamp : Glint);
    if (i % 3 == flicker % 3) c.set(8 + (i % 2 ? 2 : -3), 5 + i, Lamp);  // sparks
  }
  return c;
}

}  // namespace demo::bay
