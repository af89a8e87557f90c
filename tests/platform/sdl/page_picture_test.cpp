/*
 * Checks how a PagePicture follows a PlanarDisplay: take() reads the visible page and its colours
 * and returns the rectangles that differ from the take before. A first take, a colour change or
 * invalidate() gives the whole page, an unchanged page nothing. Rectangles are whole bytes of
 * eight pixels across and may be joined to stay within kMostRects, so two tests ask for coverage
 * and a bound instead of exact shapes.
 */
#include "platform/sdl/page_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace projector {
namespace {

// indicesOf gives the eight pixels of one byte column as one number, a byte per pixel with the
// leftmost lowest. Pixel 9 is in column 1 at place 1, so its index comes down by a shift of 8
// bits.
uint8_t indexAt(const PagePicture& picture, int x, int y) {
  return static_cast<uint8_t>((picture.indicesOf(y, x / 8) >> (8 * (x % 8))) & 0x0F);
}

// std::span has no equality operator, so the rectangles are copied into a vector to be compared.
std::vector<PageRect> listOf(std::span<const PageRect> rects) {
  return {rects.begin(), rects.end()};
}

bool covered(std::span<const PageRect> rects, int x, int y) {
  for (const PageRect& r : rects)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  return false;
}

TEST(PagePicture, TakesThePageAndItsColoursAndTellsWhatChanged) {
  for (const DisplayKind kind : {DisplayKind::Vga, DisplayKind::Ega}) {
    PlanarDisplay display;
    for (int k = 0; k < 16; ++k) display.setPaletteRegister(k, static_cast<uint8_t>(k));
    display.setDacEntry(5, 63, 31, 0);
    // Pixel (9, 2) gets colour 5 (planes 0 and 2); the last pixel of the page colour 15.
    const uint16_t offset = 2 * kBytesPerRow + 1;
    // The top bit is the leftmost pixel, so 0x40 in byte column 1 is pixel 8 + 1 = 9, and planes 0
    // and 2 add up to 1 + 4 = 5.
    display.setPlaneByte(0, offset, 0x40);
    display.setPlaneByte(2, offset, 0x40);
    const int rows = visibleRows(kind);
    const auto last = static_cast<uint16_t>(rows * kBytesPerRow - 1);
    for (int k = 0; k < 4; ++k) display.setPlaneByte(k, last, 0x01);

    PagePicture picture;
    const PageRect whole{0, 0, kScreenWidth, rows};
    ASSERT_EQ(listOf(picture.take(display, kind)), std::vector<PageRect>{whole});
    EXPECT_EQ(indexAt(picture, 9, 2), 5);
    EXPECT_EQ(indexAt(picture, 8, 2), 0);
    EXPECT_EQ(indexAt(picture, 639, rows - 1), 15);
    EXPECT_EQ(picture.colours()[5].r, colourOf(display, kind, 5).r);
    EXPECT_TRUE(picture.take(display, kind).empty());

    // Two changes far apart: the byte of each, in page order.
    display.setPlaneByte(3, last, 0x00);
    display.setPlaneByte(1, 10 * kBytesPerRow + 70, 0x81);
    display.setPlaneByte(0, static_cast<uint16_t>(last + 1), 0xFF);  // off the page: not shown
    const std::vector<PageRect> two = listOf(picture.take(display, kind));
    EXPECT_EQ(two, (std::vector<PageRect>{{560, 10, 8, 1}, {632, rows - 1, 8, 1}}));
    // Clearing plane 3 takes 8 from this pixel's 15.
    EXPECT_EQ(indexAt(picture, 639, rows - 1), 7);
    EXPECT_EQ(indexAt(picture, 560, 10), 2);
    EXPECT_TRUE(picture.take(display, kind).empty());

    // Each kind gets its colour change in a different place. No plane byte changes, so only the
    // colours can bring the whole page back.
    if (kind == DisplayKind::Vga)
      display.setDacEntry(0, 1, 2, 3);
    else
      display.setPaletteRegister(0, 0x3F);
    EXPECT_EQ(listOf(picture.take(display, kind)),
              std::vector<PageRect>{whole});  // a colour change alone
    picture.invalidate();
    EXPECT_EQ(picture.take(display, kind).size(), 1u);
  }
}

TEST(PagePicture, ManyChangedBandsAreJoinedAndStillCoverEveryChange) {
  PlanarDisplay display;
  PagePicture picture;
  picture.take(display, DisplayKind::Vga);
  std::vector<std::pair<int, int>> changed;  // pixel x, row
  for (int band = 0; band < 3 * PagePicture::kMostRects; ++band) {
    const int row = band * 9;
    const int column = (band * 7) % kBytesPerRow;
    // 0x10 is the fourth bit from the left, hence pixel column * 8 + 3. There are three times as
    // many bands as rectangles allowed, which forces joining.
    display.setPlaneByte(band & 3, static_cast<uint16_t>(row * kBytesPerRow + column), 0x10);
    changed.emplace_back(column * 8 + 3, row);
  }
  const std::span<const PageRect> rects = picture.take(display, DisplayKind::Vga);
  EXPECT_LE(rects.size(), static_cast<std::size_t>(PagePicture::kMostRects));
  for (const auto& [x, y] : changed) EXPECT_TRUE(covered(rects, x, y)) << x << "," << y;
  // The literal 47 is the last band for a kMostRects of 16 and depends on that constant. Its plane
  // is 47 & 3 = 3, which gives index 8.
  EXPECT_EQ(indexAt(picture, changed.back().first, changed.back().second), 1 << (47 & 3));
}

// A box's outline drawn over the page (as the zoom box's brackets are) changes its four edges:
// what is repainted is those edges, not the whole box.
TEST(PagePicture, AnOutlineChangesItsEdgesNotTheBoxInside) {
  PlanarDisplay display;
  PagePicture picture;
  picture.take(display, DisplayKind::Vga);
  constexpr int kLeft = 9, kRight = 70, kTop = 40, kBottom = 400;  // byte columns and rows
  std::vector<std::pair<int, int>> changed;
  const auto mark = [&](int column, int row) {
    display.setPlaneByte(1, static_cast<uint16_t>(row * kBytesPerRow + column), 0x80);
    changed.emplace_back(column * 8, row);
  };
  for (int column = kLeft; column <= kRight; ++column) {
    mark(column, kTop);
    mark(column, kBottom);
  }
  for (int row = kTop + 1; row < kBottom; ++row) {
    mark(kLeft, row);
    mark(kRight, row);
  }
  const std::span<const PageRect> rects = picture.take(display, DisplayKind::Vga);
  for (const auto& [x, y] : changed) EXPECT_TRUE(covered(rects, x, y)) << x << "," << y;
  int64_t area = 0;
  for (const PageRect& r : rects) area += int64_t{r.width} * r.height;
  const int64_t box = int64_t{(kRight - kLeft + 1) * 8} * (kBottom - kTop + 1);
  // The box is 496 by 361 pixels, 179056 in all, while the marked bytes cover 992 + 5744 = 6736. A
  // tenth, 17905, leaves room for some joining but not for filling the inside.
  EXPECT_LT(area, box / 10) << rects.size() << " rectangles";
}

}  // namespace
}  // namespace projector
