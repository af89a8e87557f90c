#include "platform/sdl/page_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/presenter.h"

namespace projector {
namespace {

uint32_t argbOfIndex(const PlanarDisplay& display, DisplayKind kind, uint8_t index) {
  const Rgb c = colourOf(display, kind, index);
  return argbOf(c.r, c.g, c.b);
}

TEST(PagePicture, ConvertsThroughThePresentersColoursAndSeesChanges) {
  for (const DisplayKind kind : {DisplayKind::Vga, DisplayKind::Ega}) {
    PlanarDisplay display;
    for (int k = 0; k < 16; ++k) display.setPaletteRegister(k, static_cast<uint8_t>(k));
    display.setDacEntry(5, 63, 31, 0);
    // Pixel (9, 2) gets colour 5 (planes 0 and 2); the last pixel of the page colour 15.
    const uint16_t offset = 2 * kBytesPerRow + 1;
    display.setPlaneByte(0, offset, 0x40);
    display.setPlaneByte(2, offset, 0x40);
    const int rows = visibleRows(kind);
    const auto last = static_cast<uint16_t>(rows * kBytesPerRow - 1);
    for (int k = 0; k < 4; ++k) display.setPlaneByte(k, last, 0x01);

    PagePicture picture;
    const int pitch = kScreenWidth + 16;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(pitch) * rows, 0);
    EXPECT_TRUE(picture.changed(display, kind));
    picture.convert(display, kind, pixels, pitch);
    EXPECT_EQ(pixels[2 * pitch + 9], argbOfIndex(display, kind, 5));
    EXPECT_EQ(pixels[2 * pitch + 8], argbOfIndex(display, kind, 0));
    EXPECT_EQ(pixels[static_cast<std::size_t>(rows - 1) * pitch + 639],
              argbOfIndex(display, kind, 15));
    EXPECT_EQ(pixels[static_cast<std::size_t>(rows - 1) * pitch + 640], 0u);  // padding untouched
    EXPECT_FALSE(picture.changed(display, kind));

    display.setPlaneByte(3, last, 0x00);  // the last visible byte
    EXPECT_TRUE(picture.changed(display, kind));
    picture.convert(display, kind, pixels, pitch);
    EXPECT_FALSE(picture.changed(display, kind));
    display.setPlaneByte(0, static_cast<uint16_t>(last + 1), 0xFF);  // off screen: not shown
    EXPECT_FALSE(picture.changed(display, kind));
    if (kind == DisplayKind::Vga)
      display.setDacEntry(0, 1, 2, 3);
    else
      display.setPaletteRegister(0, 0x3F);
    EXPECT_TRUE(picture.changed(display, kind));  // a colour change alone
    picture.convert(display, kind, pixels, pitch);
    picture.invalidate();
    EXPECT_TRUE(picture.changed(display, kind));
  }
}

TEST(PagePicture, RefusesAnOutputThatIsTooSmall) {
  PlanarDisplay display;
  PagePicture picture;
  std::vector<uint32_t> pixels(100, 7);
  picture.convert(display, DisplayKind::Vga, pixels, kScreenWidth);
  EXPECT_EQ(pixels[0], 7u);
  EXPECT_TRUE(picture.changed(display, DisplayKind::Vga));
}

}  // namespace
}  // namespace projector
