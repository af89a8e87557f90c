// Draws every picture of the demo show into a folder as indexed PNG files, each in the
// palette it is shown in, and writes the show's palettes as description statements
// (palettes.txt) for the build to put in front of every scene. Everything is drawn by this
// code; nothing is taken from anywhere else.
//   demo_pictures OUTDIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bay.h"
#include "beach.h"
#include "canvas.h"
#include "cards.h"
#include "harbour.h"
#include "kitchen.h"
#include "lamp.h"
#include "show_palettes.h"

namespace {

// Shared by the functions below: main() fills outDir and book before any drawing, and save() reads
// both.
std::filesystem::path outDir;
demo::PaletteBook book;
int failures = 0;

// Reports a problem and lets the run go on, so one run can list several; the count decides the
// exit status in main().
void fail(const std::string& what) {
  std::fprintf(stderr, "demo_pictures: %s\n", what.c_str());
  ++failures;
}

// Saves a picture in the palette its scene reads it with; that palette must tell every index
// apart, so that the picture means the same read by index or by colour.
void save(const demo::Canvas& c, const std::string& name, const std::string& paletteName) {
  const demo::Palette& palette = book.named(paletteName);
  // A palette with two equal entries counts as a failure, yet the picture is still written.
  if (!demo::allDistinct(palette))
    fail(name + ": palette " + paletteName + " has two entries alike");
  if (!c.writePng((outDir / (name + ".png")).string(), palette))
    fail("cannot write " + name + ".png");
}

// Draws the pictures that share the bay_night palette. Poses and frames are numbered from 0 in
// their file names, so gull(2) becomes gull2.png.
void drawBay() {
  save(demo::bay::panorama(), "bay", "bay_night");
  save(demo::bay::sun(), "sun", "bay_night");
  for (int pose = 0; pose < 3; ++pose) {
    save(demo::bay::gull(pose), "gull" + std::to_string(pose), "bay_night");
    save(demo::bay::gullLeading(pose), "gull_leading" + std::to_string(pose), "bay_night");
  }
  save(demo::bay::boat(0), "boat", "bay_night");
  save(demo::bay::boat(-1), "boat_up", "bay_night");
  save(demo::bay::boat(1), "boat_down", "bay_night");
  save(demo::bay::boatFar(1), "boat_mid", "bay_night");
  save(demo::bay::boatFar(2), "boat_far", "bay_night");
  save(demo::bay::gullSitting(), "gull_sitting", "bay_night");
  // A piece holds two pictures, saved side by side as the plain name and the name with _clean, so
  // both always go out together.
  const auto savePiece = [](const demo::bay::Piece& p, const std::string& name) {
    save(p.over, name, "bay_night");
    save(p.clean, name + "_clean", "bay_night");
  };
  savePiece(demo::bay::stormClouds(), "clouds");
  savePiece(demo::bay::rain(), "rain");
  savePiece(demo::bay::rainbow(), "rainbow");
  const struct {
    int kind, x, y;
  } bursts[] = {{0, 300, 110}, {2, 470, 100}, {1, 180, 96},
                {0, 380, 92},  {2, 250, 120}, {1, 440, 112}};
  // Bursts count from 1, unlike the poses: the six entries become burst1 to burst6 in the order of
  // the table, and moving an entry renames its files.
  int n = 1;
  for (const auto& b : bursts)
    savePiece(demo::bay::burst(b.kind, b.x, b.y), "burst" + std::to_string(n++));
  // Cuts columns 312 to 367 and rows 104 to 151 out of the panorama; both the left edge and the
  // width are multiples of 8.
  save(demo::bay::panorama().crop(312, 104, 56, 48), "sun_clean", "bay_night");
  save(demo::bay::moon(), "moon", "bay_night");
  save(demo::bay::rocket(), "rocket", "bay_night");
  for (int f = 0; f < 3; ++f)
    save(demo::bay::rocketFlame(f), "flame" + std::to_string(f), "bay_night");
  save(demo::Canvas(640, 480, demo::bay::Ink), "dark", "bay_night");
}

// A card whose lines dissolve in one by one: its ground as `name`, each line as `name`_1 ..
void saveCard(const std::string& name, const std::vector<demo::cards::Line>& lines,
              bool medallion) {
  // Drawn once and then cut up, so each line's picture carries the ground behind it and matches
  // the whole card pixel for pixel.
  const demo::Canvas whole = demo::cards::card(lines, medallion);
  // An empty list of lines leaves the ground, with the medallion if the card has one.
  save(demo::cards::card({}, medallion), name, "card");
  save(whole, name + "_whole", "card");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The cut has to be shown at this same place to fit the ground. The first title line, at scale
    // 2 and y 238, gives x 248, y 234, 152 wide and 44 high.
    const demo::cards::Place p = demo::cards::placeOf(lines[i]);
    // Numbers follow the list from 1, so the four title lines become title_1 to title_4; adding a
    // line in the middle shifts the names after it.
    save(whole.crop(p.x, p.y, p.w, p.h), name + "_" + std::to_string(i + 1), "card");
  }
}

void drawKitchen() {
  namespace k = demo::kitchen;
  save(k::room(), "kitchen", "kitchen");
  save(k::foggedWindow(), "kitchen_fog", "kitchen");
  // Uses the window constants of the kitchen, so the cut follows the window if they are changed.
  save(k::room().crop(k::kWindowX, k::kWindowY, k::kWindowW, k::kWindowH), "kitchen_window",
       "kitchen");
  for (int size = 0; size < 3; ++size)
    save(k::puff(size), "steam" + std::to_string(size), "kitchen");
  save(k::boat(), "kitchen_boat", "kitchen");
  save(k::postcard(), "postcard_falling", "kitchen");
}

void drawBeach() {
  namespace b = demo::beach;
  save(b::sands(), "beach", "beach");
  save(b::postcardGround(), "postcard", "beach");
  // Kept for the loop, which cuts each line from this one written card. The places from message()
  // must match where the writing was drawn.
  const demo::Canvas written = b::postcardWritten();
  int line = 1;
  for (const b::Writing& w : b::message()) {  // each line on whole bytes, with the card around it
    const int left = w.x / 8 * 8;
    // Rounding down after adding 15 leaves 8 to 15 pixels to the right of the text. Five letters
    // at x 100 end at 140: left is 96, right is 155 rounded down to 152, so the cut is 56 wide.
    const int right = (w.x + demo::Canvas::textWidth(w.text) + 15) / 8 * 8;
    // Twenty rows hold the 16-row letters with 2 rows to spare above and below.
    save(written.crop(left, w.y - 2, right - left, 20), "postcard_" + std::to_string(line++),
         "beach");
  }
  // The loop bounds match the ranges the beach functions accept: four turns, two strides and three
  // castle parts.
  for (int turn = 0; turn < 4; ++turn) save(b::ball(turn), "ball" + std::to_string(turn), "beach");
  for (int stride = 0; stride < 2; ++stride)
    save(b::dog(stride), "dog" + std::to_string(stride), "beach");
  save(b::kite(), "kite", "beach");
  for (int wave = 0; wave < 4; ++wave)
    save(b::kiteTail(wave), "kite_tail" + std::to_string(wave), "beach");
  for (int part = 0; part < 3; ++part)
    save(b::castle(part), "castle" + std::to_string(part), "beach");
}

void drawHarbour() {
  namespace h = demo::harbour;
  save(h::quay(), "harbour", "harbour");
  save(h::lampLit(), "lamp_lit", "harbour");
  for (int step = 0; step < 3; ++step)
    save(h::lamplighter(step), "lamplighter" + std::to_string(step), "harbour");
  save(h::boat(), "harbour_boat", "harbour");
  namespace l = demo::lamp;
  // Both halves come from one drawing and meet between rows 239 and 240 without a gap or overlap.
  const demo::Canvas room = l::lanternRoom();
  save(room.crop(0, 0, 640, 240), "lantern_top", "lamp");  // the halves the opening iris shows
  save(room.crop(0, 240, 640, 240), "lantern_bottom", "lamp");
}

// Each line gives text, scale, style and top row; a fifth value sets the left column, and without
// it the line is centred. The flag after the list asks for the medallion, whose cards start their
// text below it, at rows 238 and 246.
void drawCards() {
  using demo::cards::Style;
  saveCard("title",
           {{"A Day at", 2, Style::Silver, 238},
            {"Gull Point", 4, Style::Gold, 270},
            {"a show made with projector", 2, Style::Silver, 352},
            {"Esc leaves   \xFA   keypad + speeds up", 1, Style::Blue, 418}},
           true);
  saveCard("card_storm",
           {{"After the picnic", 2, Style::Silver, 150},
            {"the wind turned", 4, Style::Gold, 194},
            {"and the sky came down to the sea.", 2, Style::Silver, 290}},
           false);
  saveCard(
      "card_evening",
      {{"Evening,", 4, Style::Gold, 160}, {"and time to light the lamps.", 2, Style::Silver, 260}},
      false);
  saveCard("card_night",
           {{"When it was dark", 2, Style::Silver, 144},
            {"the summer fair", 4, Style::Gold, 188},
            {"let off its fireworks.", 2, Style::Silver, 284}},
           false);
  // The left column's widest line has 24 letters, 192 pixels at scale 1, so it ends at 264, well
  // short of the right column at 352. The second row of blocks repeats the first 116 rows lower.
  constexpr int kLeft = 72, kRight = 352;
  saveCard("credits",
           {{"Gull Point was made by", 2, Style::Silver, 48},
            {"Pictures", 2, Style::Gold, 116, kLeft},
            {"drawn line by line", 1, Style::Silver, 156, kLeft},
            {"by code, in 16 colours", 1, Style::Silver, 176, kLeft},
            {"Music", 2, Style::Gold, 116, kRight},
            {"tunes for the speaker,", 1, Style::Silver, 156, kRight},
            {"one note at a time", 1, Style::Silver, 176, kRight},
            {"Scenes", 2, Style::Gold, 232, kLeft},
            {"written out for seqtool,", 1, Style::Silver, 272, kLeft},
            {"one file to a scene", 1, Style::Silver, 292, kLeft},
            {"Player", 2, Style::Gold, 232, kRight},
            {"projector, frame by", 1, Style::Silver, 272, kRight},
            {"frame as in the old days", 1, Style::Silver, 292, kRight},
            {"all of it by the projector team", 2, Style::Gold, 352},
            {"thank you for watching", 1, Style::Blue, 410}},
           false);
  saveCard("end",
           {{"The End", 4, Style::Gold, 246},
            {"A Day at Gull Point", 2, Style::Silver, 330},
            {"made with projector by the projector team", 1, Style::Blue, 388}},
           true);
  // Five letters at scale 2 take 80 pixels, so the longest key name ends at 248, before the
  // explanations at 296. This card is saved whole, with no separate ground or line pictures.
  constexpr int kKeys = 168, kWhat = 296;
  save(demo::cards::card({{"The Tour", 4, Style::Gold, 52},
                          {"Gull Point, a scene at a time", 2, Style::Silver, 140},
                          {"Enter", 2, Style::Gold, 212, kKeys},
                          {"next scene", 2, Style::Silver, 212, kWhat},
                          {"Space", 2, Style::Gold, 256, kKeys},
                          {"on to the night", 2, Style::Silver, 256, kWhat},
                          {"Esc", 2, Style::Gold, 300, kKeys},
                          {"leave the tour", 2, Style::Silver, 300, kWhat},
                          {"any key to begin", 1, Style::Blue, 388}},
                         false),
       "tour", "card");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_pictures OUTDIR\n");
    return 2;
  }
  outDir = argv[1];
  // Creates missing parent folders too and accepts a folder that is already there; it throws if
  // the folder cannot be made.
  std::filesystem::create_directories(outDir);
  // Must come before the draw calls, because save() looks up its palette by name in the book.
  book = demo::showPalettes();
  drawBay();
  drawCards();
  drawKitchen();
  drawBeach();
  drawHarbour();
  std::ofstream palettes(outDir / "palettes.txt");
  palettes << "# The show's palettes, written by demo_pictures.\n" << book.statements();
  // A stream that failed to open ignores the writes and stays failed, so this one test also covers
  // a file that could not be created.
  if (!palettes) fail("cannot write palettes.txt");
  // Status 1 means something was reported along the way, and 2 is kept for a wrong command line,
  // so a build can stop on either.
  return failures == 0 ? 0 : 1;
}
