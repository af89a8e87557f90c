/*
 * Checks the arithmetic that turns a display kind and a window size into pixels, and the text of
 * the window title. A picture size comes from a whole-number scale, the largest scale that fits is
 * chosen for the space given, and the picture is centred in its window. VGA sizes start from 640 x
 * 480 and EGA sizes from 640 x 350.
 */
#include "platform/sdl/window_geometry.h"

#include <gtest/gtest.h>

#include "platform/sdl/desktop_window.h"
#include "platform/sdl/window_title.h"

namespace projector {
namespace {

TEST(WindowGeometry, PictureSizes) {
  EXPECT_EQ(pictureSize(DisplayKind::Vga, true, 1), (PictureSize{640, 480}));
  EXPECT_EQ(pictureSize(DisplayKind::Vga, false, 2), (PictureSize{1280, 960}));
  // EGA: whole rows, the width fitted to a 4:3 shape (pixels 35/48 as wide as tall).
  EXPECT_EQ(pictureSize(DisplayKind::Ega, true, 1), (PictureSize{467, 350}));
  // The width is rounded after scaling: 700 * 4 / 3 gives 933, where doubling the 467 above would
  // give 934.
  EXPECT_EQ(pictureSize(DisplayKind::Ega, true, 2), (PictureSize{933, 700}));
  EXPECT_EQ(pictureSize(DisplayKind::Ega, true, 3), (PictureSize{1400, 1050}));
  EXPECT_EQ(pictureSize(DisplayKind::Ega, false, 2), (PictureSize{1280, 700}));
}

TEST(WindowGeometry, LargestScaleThatFits) {
  EXPECT_EQ(fittingScale(DisplayKind::Vga, true, {1024, 768}), 1);
  EXPECT_EQ(fittingScale(DisplayKind::Vga, true, {1920, 1040}), 2);
  EXPECT_EQ(fittingScale(DisplayKind::Vga, true, {3840, 2120}), 4);
  // Scale 3 would need 1050 rows, ten more than there are.
  EXPECT_EQ(fittingScale(DisplayKind::Ega, true, {1920, 1040}), 2);
  EXPECT_EQ(fittingScale(DisplayKind::Ega, false, {1920, 1080}), 3);
  EXPECT_EQ(fittingScale(DisplayKind::Vga, true, {320, 200}), 1);  // never below one
  EXPECT_EQ(fittingScale(DisplayKind::Vga, true, {1 << 30, 1 << 30}), 16);
}

TEST(WindowGeometry, PictureRectangleInTheWindow) {
  const SDL_Rect exact = pictureRect(DisplayKind::Vga, true, {640, 480});
  EXPECT_EQ(exact.x, 0);
  EXPECT_EQ(exact.y, 0);
  EXPECT_EQ(exact.w, 640);
  EXPECT_EQ(exact.h, 480);
  // 1080 / 480 is 2.25, so the scale drops to 2 and the margins split evenly: (1920 - 1280) / 2 =
  // 320 and (1080 - 960) / 2 = 60.
  const SDL_Rect full = pictureRect(DisplayKind::Vga, true, {1920, 1080});  // full screen
  EXPECT_EQ(full.w, 1280);
  EXPECT_EQ(full.h, 960);
  EXPECT_EQ(full.x, 320);
  EXPECT_EQ(full.y, 60);
  const SDL_Rect small = pictureRect(DisplayKind::Vga, true, {320, 400});  // shrunk to fit
  EXPECT_EQ(small.w, 320);
  EXPECT_EQ(small.h, 240);
  EXPECT_EQ(small.y, 80);
}

TEST(WindowTitle, NamesTheSequenceWithoutItsDrive) {
  EXPECT_EQ(windowTitle(""), "projector");
  EXPECT_EQ(windowTitle("C:CRED.SEQ"), "projector - CRED.SEQ");
  EXPECT_EQ(windowTitle("ZEP00.SEQ"), "projector - ZEP00.SEQ");
  EXPECT_EQ(windowTitle("C:A\x01\xE9.SEQ"), "projector - A??.SEQ");  // from a damaged script
}

}  // namespace
}  // namespace projector
