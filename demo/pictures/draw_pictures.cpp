// Draws every picture of the demo show into a folder, as indexed PNG files in the colours of
// the player's VGA start palette. Everything is drawn by this code; nothing is taken from
// anywhere else.
//   demo_pictures OUTDIR

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace {

using demo::Canvas;
using demo::kTransparent;

// The VGA start palette, 8 bits a component.
const std::vector<demo::Colour> kPalette = {
    {0, 0, 0},       {255, 255, 255}, {170, 170, 170}, {85, 85, 85},   {255, 0, 0},     {255, 125, 0},
    {255, 178, 0},   {255, 255, 0},   {186, 255, 0},   {0, 255, 0},    {0, 194, 186},   {0, 145, 255},
    {0, 97, 255},    {0, 0, 255},     {117, 0, 178},   {125, 0, 125}};

enum Colour : uint8_t {
  Black = 0, White = 1, LightGrey = 2, DarkGrey = 3, Red = 4, Orange = 5, Amber = 6, Yellow = 7,
  Lime = 8, Green = 9, Teal = 10, Sky = 11, Blue = 12, DeepBlue = 13, Purple = 14, Plum = 15,
};

std::filesystem::path outDir;
int failures = 0;

void save(const Canvas& c, const std::string& name) {
  if (!c.writePng((outDir / (name + ".png")).string(), kPalette)) {
    std::fprintf(stderr, "demo_pictures: cannot write %s.png\n", name.c_str());
    ++failures;
  }
}

Canvas sky() {
  Canvas c(640, 480);
  c.verticalBands(0, 360, {DeepBlue, Blue, Sky, Teal});
  c.verticalBands(360, 120, {Lime, Green, Teal});
  c.fillCircle(520, 90, 44, Yellow);
  c.ring(520, 90, 52, 47, Amber);
  for (int i = 0; i < 6; ++i) {  // hills
    const int cx = 60 + i * 110, r = 70 + (i % 3) * 20;
    for (int y = 360 - r; y < 362; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - 360) * (y - 360) * 4 <= r * r) c.set(x, y, i % 2 ? Green : Lime);
  }
  return c;
}

Canvas night() {
  Canvas c(640, 480);
  c.verticalBands(0, 480, {Black, DeepBlue, Purple});
  unsigned seed = 12345;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % 640), y = static_cast<int>((seed >> 3) % 400);
    c.set(x, y, i % 7 == 0 ? Yellow : (i % 3 ? White : LightGrey));
  }
  c.fillCircle(120, 110, 50, LightGrey);
  c.fillCircle(140, 95, 46, Black);
  return c;
}

Canvas title() {
  Canvas c(640, 480, Black);
  c.verticalBands(0, 480, {Black, DeepBlue, Black});
  const std::string name = "projector";
  c.text((640 - Canvas::textWidth(name, 7)) / 2 + 4, 124, name, DarkGrey, 7);
  c.text((640 - Canvas::textWidth(name, 7)) / 2, 120, name, Yellow, 7);
  const std::string line = "a player for self-running shows";
  c.text((640 - Canvas::textWidth(line, 2)) / 2, 260, line, Sky, 2);
  for (int x = 40; x < 600; x += 16) c.fillRect(x, 320, 8, 4, x % 32 ? Orange : Red);
  return c;
}

Canvas textLine(const std::string& text, uint8_t colour, int scale, int width) {
  Canvas c(width, 16 * scale + 8, Black);
  c.text((width - Canvas::textWidth(text, scale)) / 2, 4, text, colour, scale);
  return c;
}

Canvas ball(uint8_t body, uint8_t shade, uint8_t shine) {
  Canvas c(72, 64, kTransparent);  // 8 clear columns on the right leave room for the row shift
  c.fillCircle(31, 31, 30, shade);
  c.fillCircle(28, 28, 25, body);
  c.fillCircle(20, 19, 7, shine);
  return c;
}

// The rocket leaves 32 clear columns behind it for its flame, which is drawn as a companion
// inside the rocket's rectangle, so that moving the rocket also repairs where the flame was.
Canvas rocket() {
  constexpr int kTail = 32;
  Canvas c(136, 48, kTransparent);
  c.fillRect(kTail + 20, 16, 56, 16, LightGrey);
  for (int i = 0; i < 16; ++i) c.fillRect(kTail + 76 + i, 16 + i / 2, 1, 16 - i, Red);  // nose
  c.fillRect(kTail + 20, 18, 56, 3, White);
  c.fillCircle(kTail + 58, 24, 5, Sky);
  for (int i = 0; i < 14; ++i) {  // fins
    c.fillRect(kTail + 20 + i, 16 - (14 - i), 1, 14 - i, Red);
    c.fillRect(kTail + 20 + i, 32, 1, 14 - i, Red);
  }
  return c;
}

Canvas flame(int phase) {
  Canvas c(32, 48, kTransparent);
  const int len = 14 + (phase % 3) * 4;
  for (int i = 0; i < len; ++i) {
    const int half = 7 - i * 7 / len;
    c.fillRect(23 - i, 24 - half, 1, 2 * half, i < len / 2 ? Yellow : Orange);
  }
  return c;
}

Canvas checker(uint8_t a, uint8_t b, int cell, int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.set(x, y, ((x / cell) + (y / cell)) % 2 ? a : b);
  c.frameRect(0, 0, w, h, White);
  return c;
}

Canvas bars() {
  Canvas c(640, 480);
  for (int i = 0; i < 16; ++i) c.fillRect(i * 40, 0, 40, 480, static_cast<uint8_t>(i));
  c.fillRect(0, 200, 640, 80, Black);
  c.text((640 - Canvas::textWidth("palette records", 3)) / 2, 216, "palette records", White, 3);
  return c;
}

Canvas rings() {
  Canvas c(256, 240, kTransparent);
  for (int r = 118, k = 0; r > 8; r -= 10, ++k) c.ring(128, 120, r, r - 6, static_cast<uint8_t>(4 + k % 12));
  return c;
}

Canvas panel(uint8_t colour, const std::string& label) {
  Canvas c(240, 120, colour);
  c.frameRect(0, 0, 240, 120, White);
  c.frameRect(3, 3, 234, 114, Black);
  c.text((240 - Canvas::textWidth(label, 2)) / 2, 44, label, White, 2);
  return c;
}

Canvas stripes() {
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.fillRect(0, y, 640, 1, y / 24 % 2 ? DarkGrey : Black);
  for (int x = 0; x < 640; x += 64) c.fillRect(x, 0, 2, 480, Plum);
  return c;
}

Canvas note() {
  Canvas c(40, 48, kTransparent);
  c.fillCircle(10, 38, 8, Yellow);
  c.fillRect(16, 6, 3, 33, Yellow);
  for (int i = 0; i < 10; ++i) c.fillRect(19, 6 + i, 10 - i, 1, Yellow);
  return c;
}

Canvas star() {
  Canvas c(24, 16, kTransparent);
  c.line(8, 0, 8, 15, White);
  c.line(0, 8, 15, 8, White);
  c.line(3, 3, 13, 13, Yellow);
  c.line(3, 13, 13, 3, Yellow);
  c.fillRect(7, 7, 3, 3, White);
  return c;
}

Canvas window() {
  Canvas c(640, 480);
  c.verticalBands(0, 480, {DarkGrey, Black});
  c.fillRect(160, 120, 320, 240, Black);
  c.frameRect(158, 118, 324, 244, LightGrey);
  c.frameRect(156, 116, 328, 248, White);
  return c;
}

Canvas sign(const std::string& text, uint8_t paper, uint8_t ink) {
  const int w = (Canvas::textWidth(text, 2) + 39) / 8 * 8;
  Canvas c(w, 48, paper);
  c.frameRect(0, 0, w, 48, ink);
  c.text((w - Canvas::textWidth(text, 2)) / 2, 8, text, ink, 2);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_pictures OUTDIR\n");
    return 2;
  }
  outDir = argv[1];
  std::filesystem::create_directories(outDir);
  save(sky(), "sky");
  save(night(), "night");
  save(title(), "title");
  save(bars(), "bars");
  save(stripes(), "stripes");
  save(window(), "window");
  save(ball(Red, Plum, White), "ball_red");
  save(ball(Sky, Blue, White), "ball_blue");
  save(ball(Yellow, Amber, White), "ball_yellow");
  save(rocket(), "rocket");
  for (int i = 0; i < 3; ++i) save(flame(i), "flame" + std::to_string(i));
  save(checker(Blue, Sky, 16, 256, 240), "checker_blue");
  save(checker(Red, Amber, 32, 256, 240), "checker_red");
  save(checker(Green, Lime, 8, 256, 240), "checker_green");
  save(rings(), "rings");
  save(panel(Purple, "one"), "panel_one");
  save(panel(Teal, "two"), "panel_two");
  save(panel(Red, "three"), "panel_three");
  save(note(), "note");
  save(star(), "star");
  const struct {
    const char* name;
    const char* text;
    uint8_t colour;
  } lines[] = {
      {"credit_player", "the player: projector", White},
      {"credit_tool", "the toolbox: seqtool", White},
      {"credit_show", "this show: made by code", White},
      {"credit_thanks", "thank you for watching", Yellow},
      {"credit_keys", "Esc ends  -  keypad + speeds up", LightGrey},
  };
  for (const auto& l : lines) save(textLine(l.text, l.colour, 2, 560), l.name);
  const char* signs[] = {"moving objects", "dissolves",  "zoom box",  "palettes", "regions",
                         "sounds",         "companions", "clipping",  "pauses",   "tempo",
                         "offsets",        "packing",    "the end"};
  for (const char* s : signs) {
    std::string name = std::string("sign_") + s;
    for (char& ch : name)
      if (ch == ' ') ch = '_';
    save(sign(s, Black, Yellow), name);
  }
  return failures == 0 ? 0 : 1;
}
