// Golden pages of whole plays: sequences made by the builder, played headless with the
// accelerator on, and the final visible page compared with a hash that was accepted once by
// looking at its PNG. A failing case writes its page and the difference into golden-failures/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "authoring/sequence_builder.h"
#include "display/palette.h"
#include "player/player.h"
#include "support/golden.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using authoring::IndexedPicture;
using authoring::MaskPicture;
using authoring::SequenceBuilder;
using namespace frame_kind;

// Full-screen bands of colour in a grid, one direct picture.
IndexedPicture bands() {
  IndexedPicture picture(80, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      picture.set(x, y, static_cast<uint8_t>((y / 40 + x / 80) % 14 + 2));
  return picture;
}

// A ball of 32 x 32 pixels: a white rim around a red disc, and its mask.
IndexedPicture ball(uint8_t colour = 4) {
  IndexedPicture picture(4, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      picture.set(x, y, d < 14 * 14 ? colour : d < 16 * 16 ? 1 : 0);
    }
  return picture;
}
// A disc of 16 x 16 pixels in colour 14, and its mask.
IndexedPicture smallDisc() {
  IndexedPicture picture(2, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      picture.set(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 7 * 7 ? 14 : 0);
  return picture;
}
MaskPicture smallDiscMask() {
  MaskPicture mask(2, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) mask.set(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 7 * 7);
  return mask;
}
MaskPicture ballMask() {
  MaskPicture mask(4, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      mask.set(x, y, (x - 16) * (x - 16) + (y - 16) * (y - 16) < 16 * 16);
  return mask;
}

// A framed block: a border of `frame` around checks of `a` and `b`.
IndexedPicture block(uint16_t widthBytes, uint16_t height, uint8_t frame, uint8_t a, uint8_t b) {
  IndexedPicture picture(widthBytes, height);
  const int w = widthBytes * 8;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= height - 2;
      picture.set(x, y, edge ? frame : ((x / 4 + y / 4) % 2 ? a : b));
    }
  return picture;
}

void play(testing::TestProjector& t, const std::vector<uint8_t>& file) {
  Projector& p = t.p();
  setStartPalette(p.screen);
  Bank& bank = p.image.current();
  std::fill(bank.data(), bank.data() + Bank::kSize, uint8_t{0});
  std::copy(file.begin(), file.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(file.size()));
  p.pacer.delays.speedSetting = 1;
  playSequence(p.player);
}

TEST(PlayGolden, MovingObjectsOverlappingDisjointAndCovering) {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(bands());
  const uint16_t mask = b.addMask(ballMask());
  const uint16_t object = b.addPlanarPicture(ball(), mask);
  const uint16_t slab = b.addPlanarPicture(block(6, 40, 15, 0, 9));
  b.addPicture(kPicture, background, 0, 0);
  // Small overlapping steps, a stay, a jump, steps up and left, then past a kind-1 slab that
  // lands across the object and becomes part of the background it leaves behind.
  const std::vector<std::pair<uint16_t, uint8_t>> path{
      {64, 40},   {72, 48},   {80, 56},   {80, 56},   {88, 52},   {240, 120}, {232, 112},
      {224, 116}, {216, 124}, {216, 124}, {400, 200}, {408, 196}, {416, 204}};
  for (const auto& [x, y] : path) b.addPicture(kMovingObject, object, x, y);
  b.addPicture(kPictureOverlapping, slab, 392, 210);
  b.addPicture(kMovingObject, object, 440, 230);
  b.addPicture(kMovingObject, object, 448, 236);
  testing::TestProjector t;
  play(t, b.build());
  EXPECT_TRUE(testing::matchesGolden("play-moving-objects", t.p().screen.video, DisplayKind::Vga,
                                     "640x480:38a10dfca6946825"));
}

TEST(PlayGolden, CompanionsMaskedAndUnmasked) {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(bands());
  const uint16_t mask = b.addMask(ballMask());
  const uint16_t object = b.addPlanarPicture(ball(), mask);
  const uint16_t star = b.addPlanarPicture(ball(14), mask);
  const uint16_t plainA = b.addPlanarPicture(block(6, 48, 1, 10, 12));
  const uint16_t plainB = b.addPlanarPicture(block(3, 24, 15, 7, 8));
  const uint16_t discMask = b.addMask(smallDiscMask());
  const uint16_t disc = b.addPlanarPicture(smallDisc(), discMask);
  b.addPicture(kPicture, background, 0, 0);
  // A moving object with masked and unmasked companions inside its rectangle, moving on.
  b.addPicture(kMovingObject, object, 64, 64);
  b.addPicture(kCompanion, disc, 80, 64);
  b.addPicture(kMovingObject, object, 72, 72);
  b.addPicture(kCompanion, disc, 80, 88);
  b.addPicture(kMovingObject, object, 120, 76);
  b.addPicture(kCompanion, plainB, 128, 80);
  b.addPicture(kMovingObject, object, 128, 84);
  b.addPicture(kCompanion, disc, 136, 92);
  // Unmasked pictures with unmasked companions: both show.
  b.addPicture(kPictureOverlapping, plainA, 240, 60);
  b.addPicture(kCompanion, plainB, 264, 84);
  b.addPicture(kPicture, plainA, 400, 60);
  b.addPicture(kCompanion, plainB, 432, 72);
  // A masked picture with an unmasked companion, and one with a masked companion.
  b.addPicture(kPicture, object, 240, 180);
  b.addPicture(kCompanion, plainB, 256, 188);
  b.addPicture(kPictureOverlapping, object, 400, 180);
  b.addPicture(kCompanion, star, 416, 196);
  testing::TestProjector t;
  play(t, b.build());
  EXPECT_TRUE(testing::matchesGolden("play-companions", t.p().screen.video, DisplayKind::Vga,
                                     "640x480:50bfeee6847898ae"));
}

TEST(PlayGolden, ClipWindowsCutPictures) {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(bands());
  const uint16_t mask = b.addMask(ballMask());
  const uint16_t object = b.addPlanarPicture(ball(), mask);
  const uint16_t slab = b.addPlanarPicture(block(20, 120, 15, 0, 11));
  b.addPicture(kPicture, background, 0, 0);
  b.addClipWindow(100, 400, 80, 150);
  b.addPicture(kPicture, slab, 40, 40);  // cut left, top and bottom
  b.addClipWindow(300, 500, 250, 400, kClipWindowNoZoom);
  b.addPicture(kPicture, slab, 360, 200);  // cut top and right
  b.addClipWindow(0, 639, 260, 330);       // top and bottom past 255
  b.addPicture(kPicture, slab, 0, 220);
  b.addClipWindow(200, 639, 0, 479);
  for (uint16_t x = 168; x <= 232; x += 16) b.addPicture(kMovingObject, object, x, 30);
  b.addClipWindow(0, 639, 0, 479);
  b.addPicture(kPicture, slab, 600, 250);  // runs off the right of the screen
  testing::TestProjector t;
  play(t, b.build());
  EXPECT_TRUE(testing::matchesGolden("play-clip-windows", t.p().screen.video, DisplayKind::Vga,
                                     "640x480:0a4f7fc4f6410edf"));
}

TEST(PlayGolden, OffsetsMovePicturesAndKeepThemOnScreen) {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(bands());
  const uint16_t plain = b.addPlanarPicture(block(4, 40, 1, 4, 13));
  SequenceHeader h = b.header();
  h.setOffsetX(13);
  h.setOffsetY(-7);
  h.setTempo(0x70);
  b.addPicture(kPicture, background, 0, 0);
  b.addPicture(kPicture, plain, 100, 100);
  b.addPicture(kPicture, plain, 620, 200);            // pushed back to end at x 638
  b.addPicture(kPicture, plain, 300, 3);              // pushed up to row 0
  b.addPicture(kPicture, plain, 200, 150, 20, 0x53);  // with a shift of 3
  testing::TestProjector t;
  play(t, b.build());
  EXPECT_TRUE(testing::matchesGolden("play-offsets", t.p().screen.video, DisplayKind::Vga,
                                     "640x480:d7f0ce96d03283f1"));
}

TEST(PlayGolden, DirectImagesOverAndUnderPlanarOnes) {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(bands());
  IndexedPicture window(20, 100, 7);
  for (int y = 10; y < 90; ++y)
    for (int x = 16; x < 144; ++x) window.set(x, y, IndexedPicture::kKeepPixel);
  const uint16_t framed = b.addDirectPicture(window);
  const uint16_t plain = b.addPlanarPicture(block(6, 40, 1, 4, 13));
  b.addPicture(kPicture, background, 200, 100);  // 480 rows: drawn at (0, 0) all the same
  b.addPicture(kPicture, plain, 240, 180);
  b.addPicture(kPicture, framed, 200, 150);
  b.addPicture(kMovingObject, plain, 400, 200);
  b.addPicture(0x07, framed, 360, 200);  // an effect kind draws a direct picture too
  testing::TestProjector t;
  play(t, b.build());
  EXPECT_TRUE(testing::matchesGolden("play-direct-images", t.p().screen.video, DisplayKind::Vga,
                                     "640x480:c8ea7b19d8e1b785"));
}

TEST(PlayGolden, PaletteRecordsChangeColoursNotIndices) {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(bands());
  authoring::PaletteColours colours;
  for (uint8_t i = 0; i < 16; ++i) {
    colours.egaRegisters[i] = static_cast<uint8_t>(63 - i);
    colours.dac[i] = {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(63 - i * 4), 32};
  }
  const uint16_t palette = b.addPalette(colours);
  b.addPicture(kPicture, background, 0, 0);
  b.addPaletteFrame(palette, 0);
  testing::TestProjector t;
  play(t, b.build());
  Projector& p = t.p();
  for (uint8_t i = 0; i < 16; ++i) {
    const auto& dac = p.screen.video.dacEntry(i);
    EXPECT_EQ(dac[0], i * 4);
    EXPECT_EQ(dac[1], 63 - i * 4);
    EXPECT_EQ(dac[2], 32);
  }
  EXPECT_TRUE(testing::matchesGolden("play-palette", p.screen.video, DisplayKind::Vga,
                                     "640x480:efb1d9ce5118ab25"));
}

TEST(PlayGolden, SavedRegionsComeBackThroughADissolve) {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(bands());
  const uint16_t cover = b.addPlanarPicture(block(8, 60, 1, 0, 5));
  const uint16_t other = b.addPlanarPicture(block(6, 40, 15, 12, 13));
  const uint16_t mask = b.addMask(ballMask());
  const uint16_t object = b.addPlanarPicture(ball(), mask);
  b.addPicture(kPicture, background, 0, 0);
  b.addPicture(kMovingObject, object, 500, 40);
  b.addPicture(kSaveRegion, cover, 120, 100);  // draws nothing, keeps the object
  b.addPicture(kMovingObject, object, 508, 48);
  b.addPicture(kPicture, cover, 120, 100);
  b.addPicture(kDissolve10, other, 400, 200);
  b.addPicture(kRestoreRegion, cover, 0, 0);  // the saved place comes back, dissolving
  b.addPicture(kDissolve4, other, 40, 220);
  testing::TestProjector t;
  play(t, b.build());
  EXPECT_TRUE(testing::matchesGolden("play-regions", t.p().screen.video, DisplayKind::Vga,
                                     "640x480:229cbee16e978f58"));
}

}  // namespace
}  // namespace projector
