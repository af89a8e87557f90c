/*
 * Draws the picnic beach, the postcard that shows a beach in miniature, and the toys and animals
 * that move about. One routine paints sea and sand for both the full screen and the card, working
 * from the corner and shore row it is given. People are first drawn on small clear canvases,
 * outlined there and then placed on the scene. The postcard's text is a separate list, so the card
 * can be had blank or written from the same lines.
 */
#include "beach.h"

#include <cmath>

#include "random.h"
#include "show_palettes.h"

namespace demo::beach {

namespace {

// The beach as it would look in any rectangle: sky, sea with bands of the four wave colours
// (the palette hands them on to make the waves roll in), breakers and sand.
void paintBeach(Canvas& c, int x0, int y0, int w, int h, int shore, bool withSun) {
  // The sky takes two thirds of the height above the shore; for the card, whose shore is 180 rows
  // down, that is 120 rows.
  const int skyH = (shore - y0) * 2 / 3;
  c.gradient(x0, y0, w, skyH, {SkyTop, SkyTop, SkyLow});
  if (withSun) {
    c.fillCircle(x0 + 90, y0 + 60, 30, Yellow);
    for (int k = 0; k < 3; ++k) {  // small clouds, clear of the kite's place on the right
      const int cx = x0 + 190 + k * 130, cy = y0 + 46 + (k % 2) * 44;
      c.fillEllipse(cx, cy, 36, 10, Foam);
      c.fillEllipse(cx - 14, cy - 8, 16, 9, Foam);
      c.fillEllipse(cx + 12, cy - 6, 18, 8, Foam);
    }
  }
  const uint8_t bands[4] = {SeaDeep, SeaFar, SeaMid, SeaLight};
  const int seaTop = y0 + skyH;
  // The sea runs 6 rows past the shore, so that no gap opens under a breaker that swings upwards;
  // the sand painted later covers the excess.
  for (int y = seaTop; y < shore + 6; ++y) {
    const int depth = y - seaTop;
    const int band = (depth * depth / 40 + depth / 3) / 4;  // bands widen towards the shore
    // The four colours must repeat in this order for the palette to roll them. At depth 20 the
    // band is (10 + 6) / 4 = 4, which is SeaDeep again.
    c.fillRect(x0, y, w, 1, bands[band % 4]);
  }
  for (int x = x0; x < x0 + w; ++x) {  // the breakers
    // Measured from x0, so the pattern starts alike in any rectangle. The wet sand below repeats
    // the same formula and has to change with it.
    const int wave = static_cast<int>(4 * std::sin((x - x0) / 23.0) + 3 * std::sin((x - x0) / 9.0));
    c.fillRect(x, shore - 6 + wave, 1, 8 - wave / 2, Foam);
  }
  // Painted after the breakers, so it cuts off foam that reaches below shore + 3.
  c.gradient(x0, shore + 4, w, y0 + h - shore - 4, {Sand, Sand, SandShade});
  for (int x = x0; x < x0 + w; ++x) {
    const int wave = static_cast<int>(4 * std::sin((x - x0) / 23.0) + 3 * std::sin((x - x0) / 9.0));
    c.fillRect(x, shore + 2 - wave / 2, 1, 3, SandShade);  // wet sand
  }
}

void umbrella(Canvas& c, int x, int ground) {
  c.thickLine(x, ground, x + 6, ground - 96, 3, Brown);
  for (int i = 0; i < 8; ++i) {
    const double a0 = 3.14159265 * (i / 8.0), a1 = 3.14159265 * ((i + 1) / 8.0);
    const int cx = x + 6, cy = ground - 90;
    // Each of the eight panels joins the top to a piece of a flat arc, 64 wide and 18 high to
    // either side. One panel's second angle is the next one's first, so they meet without gaps.
    c.fillPolygon(
        {{cx, cy - 28},
         {cx - static_cast<int>(64 * std::cos(a0)), cy - static_cast<int>(18 * std::sin(a0)) + 8},
         {cx - static_cast<int>(64 * std::cos(a1)), cy - static_cast<int>(18 * std::sin(a1)) + 8}},
        i % 2 ? Foam : Red);
  }
  c.fillRect(x - 70, ground - 10, 80, 18, Blue);  // a towel in its shade
  for (int k = 0; k < 80; k += 10) c.fillRect(x - 70 + k, ground - 10, 4, 18, Foam);
}

// People on the sand, drawn small with a dark edge so that they stand out from it: skin is
// the light sand colour, as the palette has no other to spare.
void withEdge(Canvas& c, const Canvas& figure, int x, int y) {
  // The edge goes into a copy while the tests read the original; otherwise each new brown pixel
  // would count as figure and the edge would spread.
  Canvas edged = figure;
  for (int j = 0; j < figure.height(); ++j)
    for (int i = 0; i < figure.width(); ++i) {
      if (figure.at(i, j) != kTransparent) continue;
      const bool beside =
          figure.at(i - 1, j) != kTransparent || figure.at(i + 1, j) != kTransparent ||
          figure.at(i, j - 1) != kTransparent || figure.at(i, j + 1) != kTransparent;
      // The outermost rows and columns never get an edge, so a figure needs a clear margin inside
      // its canvas.
      if (beside && i > 0 && j > 0 && i + 1 < figure.width() && j + 1 < figure.height())
        edged.set(i, j, Brown);
    }
  c.blit(edged, x, y);
}

void person(Canvas& c, int x, int ground, uint8_t shirt, uint8_t shorts, bool armsUp) {
  Canvas f(28, 60, kTransparent);
  const int b = 58;                    // the figure's feet
  f.fillRect(7, b - 16, 4, 16, Sand);  // legs
  f.fillRect(13, b - 16, 4, 16, Sand);
  f.fillRect(6, b - 24, 12, 9, shorts);
  f.fillRect(5, b - 38, 14, 15, shirt);
  if (armsUp) {
    f.fillRect(1, b - 50, 4, 16, Sand);
    f.fillRect(19, b - 50, 4, 16, Sand);
  } else {
    f.fillRect(2, b - 37, 3, 14, Sand);
    f.fillRect(19, b - 37, 3, 14, Sand);
  }
  f.fillCircle(12, b - 44, 6, Sand);  // head and hair
  f.fillRect(6, b - 51, 12, 4, Brown);
  // Sets the feet on the ground row: for ground 392 the last row of the legs is 391 and the dark
  // edge below them is 392.
  withEdge(c, f, x - 4, ground - b);
}

void nan(Canvas& c, int x, int ground) {
  Canvas f(64, 56, kTransparent);
  const int b = 54;
  f.fillEllipse(18, b - 8, 16, 8, Blue);  // her skirt spread on the towel
  f.fillRect(10, b - 28, 16, 20, Blue);
  f.fillRect(24, b - 24, 12, 4, Sand);  // an arm, reaching to the basket
  f.fillCircle(18, b - 34, 6, Sand);
  // The hat is drawn after the hair and leaves only its lower rows showing.
  f.fillRect(12, b - 42, 12, 4, Foam);  // white hair under a straw hat
  f.fillEllipse(18, b - 42, 13, 3, Yellow);
  f.fillRect(13, b - 48, 10, 6, Yellow);
  f.fillRect(13, b - 44, 10, 2, Red);
  f.fillRect(38, b - 16, 22, 14, Brown);  // the picnic basket
  f.ring(49, b - 16, 9, 7, Brown);
  f.fillRect(38, b - 12, 22, 2, Orange);
  withEdge(c, f, x - 4, ground - b);
}

void bucket(Canvas& c, int x, int ground) {
  c.fillPolygon({{x, ground - 20}, {x + 20, ground - 20}, {x + 17, ground}, {x + 3, ground}}, Red);
  // The handle is a full ring centred on the rim, so its lower half shows across the bucket.
  c.ring(x + 10, ground - 20, 11, 9, Ink);
  c.fillRect(x + 28, ground - 34, 3, 30, Brown);
  c.fillRect(x + 24, ground - 6, 11, 8, Blue);
}

}  // namespace

Canvas sands() {
  Canvas c(640, 480);
  paintBeach(c, 0, 0, 640, 480, kShore, true);
  Random random(3);
  // Scattered before the figures and props, which then cover whatever lies beneath them.
  for (int i = 0; i < 120; ++i) {  // shells and pebbles
    const int x = random.below(640), y = kShore + 30 + random.below(150);
    c.fillRect(x, y, 2, 1, i % 3 ? SandShade : Foam);
  }
  for (int k = 0; k < 2; ++k) {  // dune grass at the sides
    const int left = k ? 560 : 0;
    c.fillPolygon({{left, 480}, {left, 430}, {left + 40, 410}, {left + 80, 430}, {left + 80, 480}},
                  SandShade);
    for (int i = 0; i < 14; ++i) {
      const int bx = left + 6 + i * 5;
      // The remainders vary foot, lean and tip from blade to blade without using random numbers,
      // so both sides get the same tuft.
      c.line(bx, 440 - (i % 3) * 4, bx + (i % 2 ? 5 : -4), 410 - (i * 7) % 18, Green);
      c.line(bx, 470, bx + (i % 2 ? 3 : -3), 440 - (i % 3) * 4, Green);
    }
  }
  umbrella(c, 150, 372);
  nan(c, 86, 378);
  bucket(c, 236, 382);
  person(c, 20, 392, Red, Blue, true);        // she throws the ball
  person(c, 552, 414, Yellow, Green, false);  // he builds the castle beside him
  return c;
}

Canvas postcardGround() {
  Canvas c(640, 480, Brown);
  c.ditherRect(0, 0, 640, 480, Brown, Orange, 2);
  for (int y = 0; y < 480; y += 40) {  // floorboards
    c.fillRect(0, y, 640, 2, Ink);
    // The joints are staggered over three boards: at 0 and 420, then at 150 and 570, then at 300
    // alone.
    for (int x = (y / 40 % 3) * 150; x < 640; x += 420) c.fillRect(x, y, 2, 40, Ink);
  }
  // Same size as the card but 8 pixels further right and down, so a strip remains visible on two
  // sides.
  c.fillRect(56, 84, 536, 312, Ink);  // the card's shadow, then the card
  c.fillRect(48, 76, 536, 312, Foam);
  c.frameRect(52, 80, 528, 304, SandShade);
  // Painted without the sun and clouds, whose places are meant for a full screen; a smaller sun
  // follows.
  paintBeach(c, kCardPictureX, kCardPictureY, kCardPictureW, kCardPictureH, kCardPictureY + 180,
             false);
  c.fillCircle(kCardPictureX + 180, kCardPictureY + 40, 18, Yellow);
  c.frameRect(kCardPictureX - 1, kCardPictureY - 1, kCardPictureW + 2, kCardPictureH + 2, Ink);
  // Covers the lowest 28 rows of the sand to make a plain strip for the greeting.
  c.fillRect(kCardPictureX, kCardPictureY + kCardPictureH - 28, kCardPictureW, 28, Foam);
  c.text(kCardPictureX + 12, kCardPictureY + kCardPictureH - 24, "Greetings from", Blue);
  c.text(kCardPictureX + 132, kCardPictureY + kCardPictureH - 24, "Gull Point", Red);
  c.fillRect(344, 96, 2, 272, SandShade);  // the line down the middle
  c.fillRect(504, 96, 56, 64, Red);        // the stamp: the lighthouse
  c.fillRect(508, 100, 48, 56, SkyLow);
  c.fillRect(526, 112, 12, 36, Foam);
  c.fillRect(526, 120, 12, 6, Red);
  c.fillRect(526, 134, 12, 6, Red);
  c.fillRect(524, 108, 16, 4, Ink);
  c.fillRect(508, 146, 48, 10, SeaFar);
  // The rings reach column 506 and so run just over the stamp's edge at 504, which is why the
  // stamp comes first.
  for (int k = 0; k < 4; ++k) c.ring(486, 118 + k * 3, 20, 19, Ink);             // the postmark
  for (int k = 0; k < 3; ++k) c.fillRect(376, 300 + k * 24, 184, 1, SandShade);  // address lines
  // Each address text starts 18 rows above its line; the third line stays empty.
  c.text(380, 282, "The Cottage", Blue);
  c.text(380, 306, "Gull Point", Blue);
  return c;
}

// Gives the lines of the message with their places, all to the right of the card's middle line and
// between the stamp, which ends at row 160, and the address from row 282 on.
std::vector<Writing> message() {
  return {{"Dear all,", 360, 170},
          {"a picnic on the", 368, 192},
          {"beach at noon!", 368, 212},
          {"Bring the kite.", 368, 232},
          {"Love, Nan", 448, 254}};
}

Canvas postcardWritten() {
  // Starts from the blank card, so the two differ only in the blue writing.
  Canvas c = postcardGround();
  for (const Writing& w : message()) c.text(w.x, w.y, w.text, Blue);
  return c;
}

Canvas ball(int turn) {
  Canvas c(40, 32, kTransparent);
  const uint8_t colours[4] = {Red, Foam, Blue, Yellow};
  for (int y = -14; y <= 14; ++y)
    for (int x = -14; x <= 14; ++x) {
      if (x * x + y * y > 14 * 14) continue;
      // One turn is a sixteenth of a circle, so the colours come round again after 16.
      const double a = std::atan2(y, x) + turn * 3.14159265 / 8;
      // Adding 8 keeps the value positive for the remainder and, being two full circles, does not
      // change the colour. At (5, 5) turn 0 gives 8.5 and so Red; turn 4 gives 9.5 and so Foam.
      const int segment = static_cast<int>(std::floor(a / (3.14159265 / 2) + 8)) % 4;
      c.set(16 + x, 15 + y, x * x + y * y < 9 ? uint8_t{Foam} : colours[segment]);
    }
  // Drawn last to cover the rough rim of the segments.
  c.ring(16, 15, 15, 14, Ink);
  return c;
}

Canvas dog(int stride) {
  Canvas c(72, 40, kTransparent);
  c.fillEllipse(30, 20, 20, 8, Brown);  // body
  c.fillCircle(54, 12, 8, Brown);       // head, facing right
  c.fillEllipse(62, 14, 6, 4, Brown);   // muzzle
  c.fillRect(66, 12, 3, 3, Ink);        // nose
  c.fillEllipse(50, 10, 3, 7, Ink);     // ear
  c.set(56, 9, Ink);
  c.thickLine(10, 16, 2, stride ? 6 : 10, 3, Brown);  // tail
  const int reach = stride ? 10 : 3;
  for (const int x : {16, 42}) {  // legs, stretched or gathered
    // The legs of each pair splay apart from the body: with a stride the hind feet land at 6 and
    // 30, without one at 13 and 23.
    c.thickLine(x, 24, x - reach, 37, 4, Brown);
    c.thickLine(x + 4, 24, x + 4 + reach, 37, 4, Brown);
  }
  c.fillRect(46, 18, 8, 3, Red);  // collar
  return c;
}

Canvas kite() {
  Canvas c(kKiteW, 96, kTransparent);
  const Point top{40, 0}, right{60, 22}, bottom{40, 56}, left{20, 22};
  // The four panels share the crossing point of the spars at (40, 22), with opposite panels in the
  // same colour.
  c.fillPolygon({top, right, {40, 22}}, Red);
  c.fillPolygon({right, bottom, {40, 22}}, Yellow);
  c.fillPolygon({bottom, left, {40, 22}}, Red);
  c.fillPolygon({left, top, {40, 22}}, Yellow);
  c.line(40, 0, 40, 56, Ink);
  c.line(20, 22, 60, 22, Ink);
  // Ends in the canvas's last column and row, where a longer string can take over.
  c.line(40, 56, kKiteW - 1, 95, Ink);  // the string, down to the right to whoever holds it
  return c;
}

Canvas kiteTail(int wave) {
  Canvas c(44, 56, kTransparent);
  // The tail starts at the same point for every wave, so it stays attached while the rest swings.
  Point last{40, 16};
  for (int k = 1; k <= 5; ++k) {
    // Each wave moves the phase by 1.6, about a quarter of a circle, so four waves make nearly a
    // full swing. The bows stay between rows 9 and 23.
    const Point p{40 - k * 8, 16 + static_cast<int>(7 * std::sin(k * 1.3 + wave * 1.6))};
    c.line(last.x, last.y, p.x, p.y, Ink);
    c.fillPolygon({{p.x - 3, p.y}, {p.x, p.y - 3}, {p.x + 3, p.y}, {p.x, p.y + 3}},
                  k % 2 ? Blue : Foam);
    last = p;
  }
  return c;
}

// Draws one stage of the castle, all on canvases of the same size, so that the stages line up when
// placed at the same corner. Part 0 is the mound with wall and gate, part 1 the two towers, whose
// feet overlap the wall's top by two rows, and any other number gives the flag.
Canvas castle(int part) {
  Canvas c(96, 80, kTransparent);
  if (part == 0) {
    c.fillEllipse(48, 70, 46, 10, SandShade);
    c.fillRect(14, 40, 68, 30, SandShade);
    c.fillRect(18, 42, 60, 26, Sand);
    c.fillRect(42, 52, 12, 18, Brown);  // the gate
    c.fillCircle(48, 52, 6, Brown);
  } else if (part == 1) {
    for (const int x : {10, 66}) {
      c.fillRect(x, 18, 20, 24, SandShade);
      c.fillRect(x + 2, 20, 16, 22, Sand);
      for (int k = 0; k < 3; ++k) c.fillRect(x + k * 7, 12, 5, 7, SandShade);
    }
  } else {
    c.fillRect(47, 0, 2, 20, Ink);
    c.fillPolygon({{49, 0}, {66, 5}, {49, 10}}, Red);
  }
  return c;
}

}  // namespace demo::beach
