#include "lamp.h"

#include <cmath>

#include "random.h"
#include "show_palettes.h"

namespace demo::lamp {

Canvas lanternRoom() {
  Canvas c(640, 480, Sky);
  c.gradient(0, 300, 640, 60, {Sky, SkyLow});
  // the beam's parts: wedges narrow at the lamp, widening out to the edges of the sky
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const int dx = x - kLamp.x, dy = y - kLamp.y;
      const int reach = std::abs(dx);
      // the wedge's edges are dithered into the sky, so the beam looks soft
      static constexpr int kBayer[4][4] = {
          {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      const int edge = reach + 30 - std::abs(dy) * 5;
      const bool inWedge = edge > 0 && (edge > 48 || kBayer[y & 3][x & 3] < edge / 3);
      if (dx * dx + dy * dy < 46 * 46)
        c.set(x, y, Beam + 3);  // the glare round the lamp
      else if (inWedge && y < 300)
        c.set(x, y,
              static_cast<uint8_t>(Beam + (dx < 0 ? (reach > 200   ? 0
                                                     : reach > 100 ? 1
                                                                   : 2)
                                                  : (reach > 200   ? 6
                                                     : reach > 100 ? 5
                                                                   : 4))));
    }
  Random random(21);
  for (int i = 0; i < 90; ++i) {
    const int x = random.below(640), y = random.below(290);
    if (c.at(x, y) == Sky) c.set(x, y, Star);
  }
  // the sea far below
  c.gradient(0, 360, 640, 120, {Iron, Ink});
  for (int i = 0; i < 60; ++i) {
    // One after the other: the order in which a call's arguments are worked out is the
    // compiler's to choose, and the picture must not depend on it.
    const int y = 364 + random.below(110);
    const int x = random.below(640);
    c.fillRect(x, y, 6, 1, IronLight);
  }
  // the lantern: roof, glass with its bars, the lamp, the gallery and its rail, the tower
  c.fillPolygon({{kLamp.x - 70, 130}, {kLamp.x, 84}, {kLamp.x + 70, 130}}, TowerRed);
  c.fillRect(kLamp.x - 4, 70, 8, 16, Iron);
  c.fillCircle(kLamp.x, 68, 6, Iron);
  c.fillRect(kLamp.x - 74, 128, 148, 6, Iron);
  for (int x = kLamp.x - 64; x <= kLamp.x + 64; x += 32) c.fillRect(x - 2, 134, 5, 110, Iron);
  c.fillCircle(kLamp.x, kLamp.y, 22, Lamp);
  c.fillRect(kLamp.x - 14, kLamp.y + 20, 28, 24, IronLight);
  c.fillRect(kLamp.x - 80, 244, 160, 8, Iron);  // the gallery
  for (int x = kLamp.x - 120; x <= kLamp.x + 120; x += 12) c.fillRect(x, 252, 2, 36, IronLight);
  c.fillRect(kLamp.x - 124, 250, 248, 4, IronLight);
  c.fillRect(kLamp.x - 124, 286, 248, 6, Iron);
  for (int y = 292; y < 480; ++y) {  // the tower, widening downwards
    const int half = 92 + (y - 292) / 6;
    const uint8_t band = ((y - 292) / 60) % 2 ? TowerRed : Tower;
    c.fillRect(kLamp.x - half, y, 2 * half, 1, band);
    c.fillRect(kLamp.x + half - 24, y, 24, 1, Iron);
  }
  c.fillRect(kLamp.x - 12, 330, 24, 36, Iron);  // a window in the tower
  return c;
}

}  // namespace demo::lamp
