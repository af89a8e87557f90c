/*
 * Tests the golden picture helper on displays set up by hand: what enters the hash, which checks
 * come first, and which files a failure leaves. The failures are provoked deliberately, so the
 * tests delete the pictures they cause.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace projector::testing {
namespace {

TEST(Golden, HashesTheColourIndicesWithTheSize) {
  PlanarDisplay display;
  const std::string blank = pageHash(display, DisplayKind::Vga);
  EXPECT_EQ(blank.substr(0, 8), "640x480:");
  EXPECT_EQ(blank.size(), 8u + 16u);
  EXPECT_EQ(pageHash(display, DisplayKind::Ega).substr(0, 8), "640x350:");
  // 38399 is 479 * 80 + 79, the last byte of the last row, and 0x01 is its rightmost pixel. Plane
  // 2 contributes the value 4.
  display.setPlaneByte(2, 38399, 0x01);  // pixel (639, 479) becomes colour 4
  EXPECT_NE(pageHash(display, DisplayKind::Vga), blank);
  display.setPaletteRegister(3, 0x3F);  // colours do not count, only indices
  // With the pixel cleared again, only the palette still differs from the blank display.
  display.setPlaneByte(2, 38399, 0x00);
  EXPECT_EQ(pageHash(display, DisplayKind::Vga), blank);
}

TEST(Golden, AMatchingPagePasses) {
  PlanarDisplay display;
  display.setPlaneByte(0, 100, 0xF0);
  EXPECT_TRUE(matchesGolden("golden-self-check", display, DisplayKind::Vga,
                            pageHash(display, DisplayKind::Vga)));
}

// An EGA page is held against a VGA hash, so the size alone already rules out a match.
TEST(Golden, SizesAreComparedFirst) {
  PlanarDisplay display;
  const std::string vgaHash = pageHash(display, DisplayKind::Vga);
  const auto result = matchesGolden("golden-size-check", display, DisplayKind::Ega, vgaHash);
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("640 x 350 but the expected one is 640 x 480"),
            std::string::npos)
      << result.message();
  // remove returns true only if the file existed, so this also proves that the picture was
  // written.
  EXPECT_TRUE(std::filesystem::remove(goldenFailureDirectory() + "/golden-size-check.png"));

  EXPECT_FALSE(matchesGolden("golden-malformed", display, DisplayKind::Vga, "0123"));
  std::filesystem::remove(goldenFailureDirectory() + "/golden-malformed.png");
  // Zero pixels for 0 x 0 is consistent, but a page without any size is still refused, whatever
  // hash is expected.
  Page empty;
  EXPECT_FALSE(matchesGolden("golden-empty", empty, "0x0:0000000000000000"));
}

TEST(Golden, AMismatchWritesThePageAndTheDifference) {
  PlanarDisplay display;
  const Page reference = visiblePage(display, DisplayKind::Vga);
  // Ten rows of 80 bytes with 8 pixels each make the 6400 differing pixels expected below.
  for (uint16_t offset = 0; offset < 80 * 10; ++offset) display.setPlaneByte(1, offset, 0xFF);
  const auto result = matchesGolden("golden-mismatch-check", visiblePage(display, DisplayKind::Vga),
                                    pageHash(reference), &reference);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("6400 pixels"), std::string::npos) << message;
  // The self-check cleans up, so that the folder shows only real failures.
  EXPECT_TRUE(std::filesystem::remove(goldenFailureDirectory() + "/golden-mismatch-check.png"));
  EXPECT_TRUE(
      std::filesystem::remove(goldenFailureDirectory() + "/golden-mismatch-check-diff.png"));
}

// The first call passes and stores its page; the second has no reference and falls back on that
// page. Going from 0x0F to 0xFF changes only the upper four bits, hence 4 pixels.
TEST(Golden, WithoutAReferenceTheLastPassingPageShowsTheDifference) {
  PlanarDisplay display;
  display.setPlaneByte(3, 4000, 0x0F);
  const std::string accepted = pageHash(display, DisplayKind::Vga);
  // An ASSERT, because without this pass the rest would have no fresh page to compare with.
  ASSERT_TRUE(matchesGolden("golden-last-pass-check", display, DisplayKind::Vga, accepted));
  display.setPlaneByte(3, 4000, 0xFF);
  const auto result = matchesGolden("golden-last-pass-check", display, DisplayKind::Vga, accepted);
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("4 pixels"), std::string::npos) << result.message();
  EXPECT_TRUE(std::filesystem::remove(goldenFailureDirectory() + "/golden-last-pass-check.png"));
  EXPECT_TRUE(
      std::filesystem::remove(goldenFailureDirectory() + "/golden-last-pass-check-diff.png"));
}

}  // namespace
}  // namespace projector::testing
