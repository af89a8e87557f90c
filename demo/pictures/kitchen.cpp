/*
 * Draws the whole kitchen as a background, and a few small pictures to go with it. room() lays
 * wall and floor first, then hands its canvas to the helpers, which paint the furniture over them.
 * foggedWindow() starts from a fresh room() and recolours the cut-out window by testing colour
 * indices, so it follows changes in window() only while the view keeps those colours. Pane, spout
 * and letterbox positions come from constants in kitchen.h, and the drawing is fitted round them.
 */
#include "kitchen.h"

#include <cmath>

#include "show_palettes.h"

namespace demo::kitchen {

namespace {

constexpr int kFloorTop = 344;
constexpr int kDoorLeft = 24, kDoorRight = 144, kDoorTop = 88;

void door(Canvas& c) {
  c.fillRect(kDoorLeft - 6, kDoorTop - 6, kDoorRight - kDoorLeft + 12, kFloorTop - kDoorTop + 6,
             WallShade);
  c.fillRect(kDoorLeft, kDoorTop, kDoorRight - kDoorLeft, kFloorTop - kDoorTop, Wood);
  // panels above the letterbox; below it, narrow ones at the sides, clear where the post falls
  for (const int x : {kDoorLeft + 14, kDoorLeft + 66}) {
    // Two frames, one inside the other, make a line two pixels thick.
    c.frameRect(x, kDoorTop + 14, 40, 104, FloorDark);
    c.frameRect(x + 1, kDoorTop + 15, 38, 102, FloorDark);
  }
  // These panels cover x 32 to 55 and 112 to 135, and the letterbox spans 64 to 111. A wider slot,
  // or one further right, would drop its post across the right-hand panel.
  for (const int x : {kDoorLeft + 8, kDoorRight - 32}) {
    c.frameRect(x, kDoorTop + 154, 24, 90, FloorDark);
    c.frameRect(x + 1, kDoorTop + 155, 22, 88, FloorDark);
  }
  c.fillRect(kSlot.x - 3, kSlot.y - 5, kSlotWidth + 6, 9, Brass);
  c.fillRect(kSlot.x, kSlot.y - 2, kSlotWidth, 3, Ink);
  c.fillCircle(kDoorRight - 12, kDoorTop + 140, 4, Brass);                      // knob
  c.fillRect(kDoorLeft - 10, kFloorTop, kDoorRight - kDoorLeft + 20, 10, Red);  // the mat
  c.ditherRect(kDoorLeft - 10, kFloorTop, kDoorRight - kDoorLeft + 20, 10, Red, FloorDark, 5);
}

void window(Canvas& c) {
  c.fillRect(kWindowX, kWindowY, kWindowW, kWindowH, White);
  // the view: sky and the bay, the headland far off
  c.gradient(kPaneLeft, kWindowY + 8, kPaneRight - kPaneLeft + 1, 112, {WinSky, WinSky, White});
  // kPaneBottom is inclusive, so this is 201 - 169 = 32 rows, 170 to 201. The sky gradient runs on
  // to row 175 and has to come first, or it would cover the horizon.
  c.fillRect(kPaneLeft, 170, kPaneRight - kPaneLeft + 1, kPaneBottom - 169, WinSea);
  c.fillPolygon({{kPaneLeft, 170}, {kPaneLeft, 160}, {280, 158}, {330, 166}, {350, 170}},
                WallShade);
  // The glints stay inside the pane: x is at most 246 + 149 = 395, and five pixels from there end
  // at 399, which is kPaneRight.
  for (int i = 0; i < 18; ++i)
    c.fillRect(kPaneLeft + 6 + (i * 37) % 150, 176 + (i * 11) % 24, 5, 1, White);
  // Ends at row 127, just above kPaneTop.
  c.fillRect(kWindowX, 120, kWindowW, 8,
             White);  // the transom, and the bars of the small panes above
  // Ends at row 125, inside the transom, so the lower pane keeps an unbroken view.
  c.fillRect(kWindowX + kWindowW / 2 - 3, kWindowY, 6, 70, White);
  c.frameRect(kWindowX, kWindowY, kWindowW, kWindowH, WallShade);
  c.fillRect(kWindowX - 12, kWindowY + kWindowH, kWindowW + 24, 8, White);  // the sill
  c.fillRect(kWindowX - 12, kWindowY + kWindowH + 8, kWindowW + 24, 2, WallShade);
  // curtains, checked red and white
  for (const int x : {kWindowX - 36, kWindowX + kWindowW + 6}) {
    // The checks are six pixels square. They are counted from each curtain's own left edge but
    // from the picture's top row, so the two curtains match.
    for (int y = kWindowY - 10; y < kWindowY + kWindowH + 4; ++y)
      for (int i = 0; i < 30; ++i) c.set(x + i, y, ((i / 6) + (y / 6)) % 2 ? Red : White);
  }
  c.fillRect(kWindowX - 44, kWindowY - 14, kWindowW + 88, 5, Wood);  // the rail
  // a pot plant on the sill
  c.fillRect(kWindowX + 16, kWindowY + kWindowH - 14, 18, 14, Copper);
  c.fillCircle(kWindowX + 25, kWindowY + kWindowH - 22, 10, Green);
}

void stove(Canvas& c) {
  // The extra 40 carries the stove past the foot of the wall to row 383, so it stands on the floor
  // in front of the wall.
  c.fillRect(464, 232, 152, kFloorTop - 232 + 40, Iron);
  c.fillRect(460, 226, 160, 8, Ink);
  c.fillRect(480, 262, 56, 44, Ink);  // the fire door, glowing
  c.fillRect(486, 268, 44, 32, Red);
  c.ditherRect(486, 268, 44, 32, Red, Brass, 5);
  for (int x = 548; x < 604; x += 18) c.fillCircle(x, 280, 5, Brass);
  c.fillRect(472, 320, 136, 6, Ink);
  c.fillRect(560, 80, 28, 146, Iron);  // the flue
  // the kettle on the hob, its spout to the left
  c.fillEllipse(520, 210, 28, 16, Copper);
  // Squares off the lower half of the oval, giving the kettle a flat base that ends on row 225,
  // right on top of the hob at 226.
  c.fillRect(492, 212, 56, 14, Copper);
  c.fillEllipse(514, 204, 10, 5, Brass);
  // The spout is drawn to kSpout, so moving that constant stretches the spout while the kettle's
  // body stays put.
  c.thickLine(496, 214, kSpout.x + 2, kSpout.y + 2, 5, Copper);
  c.line(500, 190, 540, 190, Ink);  // the handle
  c.line(500, 190, 498, 200, Ink);
  c.line(540, 190, 542, 200, Ink);
}

void clock(Canvas& c) {
  c.fillRect(480, 40, 64, 96, Wood);
  c.fillCircle(512, 72, 26, Brass);
  c.fillCircle(512, 72, 22, White);
  for (int h = 0; h < 12; ++h) {
    // Angles run clockwise from twelve, so x takes the sine and y the negated cosine: h = 0 gives
    // 512, 54 and h = 3 gives 530, 72.
    const double a = h * 3.14159265 / 6;
    c.fillRect(512 + static_cast<int>(18 * std::sin(a)), 72 - static_cast<int>(18 * std::cos(a)), 2,
               2, Ink);
  }
  c.thickLine(512, 72, 512, 56, 2, Ink);  // eight o'clock
  // At eight the hour hand stands at 240 degrees; 15 pixels that way is 13 left and 7.5 down,
  // hence 499, 80.
  c.thickLine(512, 72, 499, 80, 3, Ink);
  c.fillRect(500, 104, 24, 26, Ink);
  c.fillCircle(512, 122, 6, Brass);
}

void table(Canvas& c) {
  c.fillRect(196, 300, 256, 10, White);
  // The checks are counted from row 300 but painted from 308, so their first row shows only 8 of
  // its 16 pixels below the white top.
  for (int y = 300; y < 372; ++y)  // the cloth hangs over the edge
    for (int x = 196; x < 452; ++x)
      if (y >= 308) c.set(x, y, ((x - 196) / 16 + (y - 300) / 16) % 2 ? Red : White);
  c.fillRect(208, 372, 10, 60, Wood);
  c.fillRect(430, 372, 10, 60, Wood);
  c.fillEllipse(260, 294, 22, 6, Blue);  // plates and a cup
  c.fillEllipse(260, 293, 14, 3, White);
  c.fillEllipse(380, 294, 22, 6, Blue);
  c.fillEllipse(380, 293, 14, 3, White);
  c.fillRect(312, 276, 20, 20, Blue);
  c.ring(334, 285, 7, 4, Blue);
  c.fillRect(300, 296, 44, 4, Blue);
}

}  // namespace

Canvas room() {
  Canvas c(640, 480, Wall);
  for (int x = 8; x < 640; x += 24)
    c.fillRect(x, 0, 2, kFloorTop, WallShade);   // the paper's stripes
  // Comes after the stripes, which run down to the floor, and covers their lower ends.
  c.fillRect(0, kFloorTop - 16, 640, 16, Wood);  // skirting
  c.gradient(0, kFloorTop, 640, 480 - kFloorTop, {Floor, Floor, FloorDark});
  for (int y = kFloorTop + 10; y < 480; y += 14) c.fillRect(0, y, 640, 1, FloorDark);  // boards
  // Joints start 70 further along on each row, and 3 * 70 is their spacing of 210, so row 3 lines
  // up with row 0 and neighbouring rows never do.
  for (int row = 0, y = kFloorTop; y < 480; ++row, y += 14)
    for (int x = (row % 3) * 70; x < 640; x += 210) c.fillRect(x, y, 1, 14, FloorDark);
  door(c);
  window(c);
  stove(c);
  clock(c);
  table(c);
  return c;
}

Canvas foggedWindow() {
  // Cutting from a newly drawn room keeps the misted window pixel for pixel in step with it, so it
  // fits back at kWindowX, kWindowY.
  Canvas c = room().crop(kWindowX, kWindowY, kWindowW, kWindowH);
  // The margins leave out the WallShade outline of the frame, which the colour test below would
  // otherwise mist over.
  for (int y = 8; y < kWindowH - 4; ++y)
    for (int x = 8; x < kWindowW - 8; ++x) {
      const uint8_t p = c.at(x, y);
      // Sky, sea and headland are misted throughout and white only on alternate pixels, while the
      // plant's Copper and Green stay clear. The mist is White where x + y is a multiple of 3 and
      // Steam elsewhere: a sum of 22 gives Steam, 24 White.
      if (p == WinSky || p == WinSea || p == WallShade ||
          (p == White && y > 8 && x > 8 && (x + y) % 2 == 0))
        c.set(x, y, (x + y) % 3 ? Steam : White);
    }
  return c;
}

Canvas puff(int size) {
  // Sizes 0, 1 and 2 give r = 5, 8 and 11. Below 0 the last lobe's highlight, of radius r - 4,
  // would have no positive size.
  const int r = 5 + size * 3;
  Canvas c(4 * r + 8, 3 * r, kTransparent);
  // a darker rim, then the cloud in white with grey underneath, so it shows against the wall
  const Point lobes[] = {{r, 2 * r - 2}, {2 * r, r + 2}, {3 * r - 1, 2 * r - 2}};
  const int radii[] = {r - 1, r, r - 2};
  // Each layer covers the three lobes before the next one starts; done lobe by lobe, a rim would
  // cut across its neighbour's cloud.
  for (int k = 0; k < 3; ++k) c.fillCircle(lobes[k].x, lobes[k].y, radii[k] + 1, WallShade);
  for (int k = 0; k < 3; ++k) c.fillCircle(lobes[k].x, lobes[k].y, radii[k], Steam);
  // Smaller by 2 and moved up and left, so that Steam stays visible along the underside.
  for (int k = 0; k < 3; ++k) c.fillCircle(lobes[k].x - 1, lobes[k].y - 2, radii[k] - 2, White);
  return c;
}

Canvas boat() {
  Canvas c(48, 16, kTransparent);
  c.fillPolygon({{4, 10}, {36, 10}, {32, 15}, {8, 15}}, Red);
  c.fillRect(4, 10, 33, 1, White);
  c.fillRect(16, 5, 9, 5, White);
  c.fillRect(18, 6, 2, 2, Ink);
  c.fillRect(21, 6, 2, 2, Ink);
  c.fillRect(14, 0, 1, 10, Ink);  // the mast astern, the boat heading left
  c.fillRect(9, 0, 5, 3, Red);
  return c;
}

Canvas postcard() {
  // As wide as kSlotWidth, and filled with Wood rather than left transparent, so its margins blend
  // into the plain parts of the door.
  Canvas c(48, 30 + kPostcardStrip, Wood);
  c.fillRect(4, kPostcardStrip, 40, 28, White);
  c.frameRect(4, kPostcardStrip, 40, 28, WallShade);
  c.fillRect(34, kPostcardStrip + 3, 7, 8, Red);  // the stamp
  for (int i = 0; i < 3; ++i) c.fillRect(8, kPostcardStrip + 14 + i * 4, 22, 1, Blue);
  return c;
}

}  // namespace demo::kitchen
