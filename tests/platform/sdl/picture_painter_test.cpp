/*
 * Checks that PicturePainter scales parts of a PagePicture into a buffer of 32-bit pixels. A
 * painter is given its colours and layout first; paint then writes one part and returns the output
 * rectangle it covered. The first test works out the expected pixels from the display's own
 * indices, and the second sees a target that is too small stay untouched. The third paints only
 * the parts take() reports and compares with a full repaint, so a change missed by either class
 * shows as a stale pixel.
 */
#include "platform/sdl/picture_painter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace projector {
namespace {

// The largest colour in the first test is 0x1000000F, so no painted pixel can hold this value and
// one that does was not written.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// place is where the whole page goes, in output pixels; part is a piece of the page, in stored
// pixels.
struct Case {
  DisplayKind kind;
  OutputRect place;
  PageRect part;
};

// Every output pixel of `place` shows the stored pixel under its centre; only the
// pixels of the part's rectangle are written, and the painter says which those are.
TEST(PicturePainter, PaintsPartsAtWholeFactorsAndAnyOtherSize) {
  // The sizes run through the whole factors 1 to 5 and some uneven ones. At 933 by 700 a stored
  // column comes out one or two pixels wide, and at 213 by 160 most stored pixels get no output
  // pixel at all.
  const Case cases[] = {
      {DisplayKind::Vga, {0, 0, 640, 480}, {0, 0, 640, 480}},
      {DisplayKind::Vga, {0, 0, 640, 480}, {72, 30, 24, 17}},
      {DisplayKind::Vga, {0, 0, 1280, 960}, {72, 30, 24, 17}},
      {DisplayKind::Vga, {7, 3, 1920, 1440}, {0, 0, 640, 480}},
      {DisplayKind::Vga, {1, 1, 2560, 1920}, {8, 5, 16, 3}},
      {DisplayKind::Vga, {0, 0, 3200, 2400}, {632, 470, 8, 10}},  // factor 5, the last byte
      {DisplayKind::Ega, {0, 0, 467, 350}, {0, 0, 640, 350}},     // 4:3, narrower than stored
      {DisplayKind::Ega, {2, 0, 933, 700}, {72, 30, 24, 17}},
      {DisplayKind::Ega, {0, 0, 1280, 700}, {600, 340, 40, 10}},
      {DisplayKind::Vga, {0, 0, 213, 160}, {72, 30, 24, 17}},  // a window smaller than the page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place.width << "x" << c.place.height << " part "
                                    << c.part.x << "," << c.part.y);
    PlanarDisplay display;
    // 38400 bytes are 480 rows of 80, enough for either kind. Each plane mixes the offset
    // differently, so that a pixel fetched from the wrong spot is likely to differ.
    for (int k = 0; k < 4; ++k)
      for (uint32_t offset = 0; offset < 38400; ++offset)
        display.setPlaneByte(k, static_cast<uint16_t>(offset),
                             static_cast<uint8_t>((offset * (2 * k + 3) + k) ^ (offset >> 7)));
    PagePicture picture;
    picture.take(display, c.kind);
    const int rows = visibleRows(c.kind);
    // The expected indices come from the display, not from the PagePicture, so a mistake in taking
    // the page shows here too.
    const std::vector<uint8_t> indices = visibleIndices(display, c.kind);

    PicturePainter painter;
    std::array<uint32_t, 16> colours{};
    // Each index gets its own colour, with a distinct top byte as well: 5 becomes 0x06000005.
    for (uint32_t i = 0; i < 16; ++i) colours[i] = 0x01000000u * (i + 1) + i;
    painter.setColours(colours);
    painter.layOut(rows, c.place);
    // The spare 5 columns and 2 rows catch writes past the place's right and bottom edges.
    const int width = c.place.x + c.place.width + 5;
    const int height = c.place.y + c.place.height + 2;
    std::vector<uint32_t> out(static_cast<std::size_t>(width) * height, kUntouched);
    const PixelTarget target{reinterpret_cast<uint8_t*>(out.data()), width * 4, width, height};
    const OutputRect painted = painter.paint(picture, c.part, target);

    // The output pixels whose stored pixel lies in the part.
    const auto showsPart = [&](int ox, int oy) {
      // This has to come first: division truncates toward zero, so the output pixel just left of
      // the place could come out as stored column 0 and pass for part of it.
      if (ox < c.place.x || oy < c.place.y || ox >= c.place.x + c.place.width ||
          oy >= c.place.y + c.place.height)
        return false;
      // The centre of output pixel n is at n + 1/2, and doubling both sides keeps that in whole
      // numbers. At a width of 213, pixel 24 gives 49 * 640 / 426 = 73, which lies in a part that
      // starts at 72 and is 24 wide.
      const int x = (2 * (ox - c.place.x) + 1) * kScreenWidth / (2 * c.place.width);
      const int y = (2 * (oy - c.place.y) + 1) * rows / (2 * c.place.height);
      return x >= c.part.x && x < c.part.x + c.part.width && y >= c.part.y &&
             y < c.part.y + c.part.height;
    };
    int wrong = 0;
    for (int oy = 0; oy < height && wrong < 5; ++oy) {
      for (int ox = 0; ox < width && wrong < 5; ++ox) {
        const uint32_t got = out[static_cast<std::size_t>(oy) * width + ox];
        const bool inside = ox >= painted.x && ox < painted.x + painted.width && oy >= painted.y &&
                            oy < painted.y + painted.height;
        uint32_t want = kUntouched;
        if (inside) {
          const int x = (2 * (ox - c.place.x) + 1) * kScreenWidth / (2 * c.place.width);
          const int y = (2 * (oy - c.place.y) + 1) * rows / (2 * c.place.height);
          want = colours[indices[static_cast<std::size_t>(y) * kScreenWidth + x]];
        }
        // The colours alone would pass a painter that paints and reports more than the part, so
        // the returned rectangle is also held against showsPart.
        if (got != want || inside != showsPart(ox, oy)) {
          ++wrong;
          ADD_FAILURE() << "pixel " << ox << "," << oy << (inside ? " inside" : " outside")
                        << " the painted rectangle: " << std::hex << got << " not " << want;
        }
      }
    }
  }
}

TEST(PicturePainter, WritesNothingWhenThePlaceDoesNotFitTheTarget) {
  PlanarDisplay display;
  PagePicture picture;
  picture.take(display, DisplayKind::Vga);
  PicturePainter painter;
  // 640 pixels from x = 10 end at 650, past the target's 640. paint must then refuse as a whole
  // instead of clipping.
  painter.layOut(480, {10, 0, 640, 480});
  std::vector<uint32_t> out(640 * 480, kUntouched);
  const PixelTarget target{reinterpret_cast<uint8_t*>(out.data()), 640 * 4, 640, 480};
  EXPECT_EQ(painter.paint(picture, {0, 0, 640, 480}, target), OutputRect{});
  EXPECT_EQ(out.front(), kUntouched);
  EXPECT_EQ(out.back(), kUntouched);
}

// What the window shows after painting only the changed parts, change after change, is what
// painting the whole page shows: no change is missed, whatever its shape.
TEST(PicturePainter, PaintingTheChangedPartsGivesTheWholePicture) {
  // The fixed seed makes a failure repeatable at the step the trace names.
  std::mt19937 random(7);
  const auto below = [&random](int n) { return static_cast<int>(random() % n); };
  PlanarDisplay display;
  for (int c = 0; c < 16; ++c) display.setPaletteRegister(c, static_cast<uint8_t>(c));
  const auto write = [&display](int plane, int row, int column, uint8_t value) {
    display.setPlaneByte(plane, static_cast<uint16_t>(row * kBytesPerRow + column), value);
  };
  for (int row = 0; row < 480; ++row)
    for (int column = 0; column < kBytesPerRow; ++column)
      for (int k = 0; k < 4; ++k) write(k, row, column, static_cast<uint8_t>(row * 7 + column * k));

  std::array<uint32_t, 16> colours{};
  for (uint32_t c = 0; c < 16; ++c) colours[c] = 0x00010203u * (c + 1);
  constexpr int kWidth = 1280, kHeight = 960;
  // Both painters share the same colours and layout, so their pictures can differ only through the
  // parts painted.
  const auto painter = [&colours] {
    PicturePainter p;
    p.setColours(colours);
    p.layOut(480, {0, 0, kWidth, kHeight});
    return p;
  };
  // shown is never cleared and keeps what earlier steps painted, while whole is painted over in
  // full at each step.
  std::vector<uint32_t> shown(kWidth * kHeight), whole(kWidth * kHeight);
  const PixelTarget shownTarget{reinterpret_cast<uint8_t*>(shown.data()), kWidth * 4, kWidth,
                                kHeight};
  const PixelTarget wholeTarget{reinterpret_cast<uint8_t*>(whole.data()), kWidth * 4, kWidth,
                                kHeight};
  PagePicture picture;
  PicturePainter incremental = painter();
  for (const PageRect& part : picture.take(display, DisplayKind::Vga))
    incremental.paint(picture, part, shownTarget);

  // Each step makes one to four changes before a single take, so shapes may overlap and only their
  // sum is seen.
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    // A few changes of the kinds a show makes: blocks, outlines, scattered bytes.
    for (int change = below(4); change >= 0; --change) {
      const int top = below(470), left = below(kBytesPerRow - 2);
      // These ranges keep each shape on the page: top is at most 469 and height at most 480 - top,
      // so no row passes 479. Columns are bounded the same way.
      const int height = 1 + below(480 - top), width = 1 + below(kBytesPerRow - left);
      const auto value = static_cast<uint8_t>(random());
      const int plane = below(4);
      switch (below(3)) {
        case 0:
          for (int row = top; row < top + height; ++row)
            for (int column = left; column < left + width; ++column)
              write(plane, row, column, value);
          break;
        case 1:
          for (int column = left; column < left + width; ++column) {
            write(plane, top, column, value);
            write(plane, top + height - 1, column, value);
          }
          for (int row = top; row < top + height; ++row) {
            write(plane, row, left, value);
            write(plane, row, left + width - 1, value);
          }
          break;
        default:
          for (int n = 0; n < 40; ++n) write(below(4), below(480), below(kBytesPerRow), value);
          break;
      }
    }
    for (const PageRect& part : picture.take(display, DisplayKind::Vga))
      incremental.paint(picture, part, shownTarget);
    // A new PagePicture has no earlier page to compare with, so its take covers everything and
    // serves as the reference.
    PagePicture fresh;
    PicturePainter full = painter();
    for (const PageRect& part : fresh.take(display, DisplayKind::Vga))
      full.paint(fresh, part, wholeTarget);
    // Comparing at every step ties a stale pixel to the changes that caused it, before a later
    // paint can cover it up.
    ASSERT_TRUE(shown == whole);
  }
}

}  // namespace
}  // namespace projector
