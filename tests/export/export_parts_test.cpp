// The export's own pieces: names, geometry, reading the page, and what a GIF frame must hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "display/presenter.h"
#include "export/export_settings.h"
#include "export/gif_writer.h"
#include "export/output_geometry.h"
#include "export/shown_picture.h"

namespace projector {
namespace {

// The extension is matched without regard to case and needs a dot before it, so a bare "mp4" has
// no kind. A PNG path counts only as a pattern, with exactly one %d style number in the file name
// itself; one in a folder name does not make it a pattern.
TEST(ExportKind, FollowsTheExtensionAndAPatternNeedsOneNumber) {
  const struct {
    const char* path;
    std::optional<ExportKind> kind;
  } cases[] = {
      {"show.mp4", ExportKind::Mp4},
      {"out/SHOW.MKV", ExportKind::Mkv},
      {"a.b.webm", ExportKind::Webm},
      {"show.gif", ExportKind::Gif},
      {"frames/%05d.png", ExportKind::PngPattern},
      {"f%d.PNG", ExportKind::PngPattern},
      {"%d/frame.png", std::nullopt},
      {"still.png", std::nullopt},
      {"f%d%d.png", std::nullopt},
      {"f%s.png", std::nullopt},
      {"show.avi", std::nullopt},
      {"show", std::nullopt},
      {"mp4", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(exportKindOf(c.path), c.kind) << c.path;
  // Only the file name is filled in: the %d of the folder stays as it is, and %05d pads 42 to
  // 00042.
  EXPECT_EQ(patternFileName("out%d/f%05d.png", 42), "out%d/f00042.png");
  EXPECT_EQ(patternFileName("f%d.png", 7), "f7.png");
}

TEST(OutputGeometry, ScalesWholePixelsAndShowsEgaAtFourThree) {
  const OutputGeometry vga = outputGeometry(DisplayKind::Vga, 2, AspectHandling::PixelAspect);
  EXPECT_EQ(vga.width, 1280);
  EXPECT_EQ(vga.height, 960);
  EXPECT_EQ(vga.aspectNum, vga.aspectDen);

  const OutputGeometry video = outputGeometry(DisplayKind::Ega, 2, AspectHandling::PixelAspect);
  EXPECT_EQ(video.height, 700);
  // EGA keeps its 350 rows, doubled to 700, and leaves the shape to the pixel aspect of 35:48. For
  // a picture 1280 wide, 1280 / 700 * 35 / 48 is 4 / 3.
  EXPECT_EQ(video.aspectNum * 48, video.aspectDen * 35);

  // Here the rows themselves are stretched, 350 to 480, and sourceRow tells which stored row each
  // output row shows. Some stored rows therefore appear twice.
  const OutputGeometry stretched =
      outputGeometry(DisplayKind::Ega, 1, AspectHandling::StretchToFourThree);
  EXPECT_EQ(stretched.height, 480);
  ASSERT_EQ(stretched.sourceRow.size(), 480u);
  EXPECT_EQ(stretched.sourceRow.front(), 0);
  EXPECT_EQ(stretched.sourceRow.back(), 349);
  // Every stored row is shown, and rows never go backwards.
  for (std::size_t y = 1; y < 480; ++y) {
    const int step = stretched.sourceRow[y] - stretched.sourceRow[y - 1];
    EXPECT_TRUE(step == 0 || step == 1) << y;
  }
  // A changed rectangle covers exactly the output rows and columns that show it.
  const PixelRect r = stretched.covering({8, 10, 3, 2});
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.width, 3);
  for (int y = 0; y < 480; ++y) {
    const int row = stretched.sourceRow[static_cast<std::size_t>(y)];
    // Checked in both directions: an output row lies in the rectangle exactly when it shows stored
    // row 10 or 11, so none is missed and none is added.
    EXPECT_EQ(y >= r.top && y < r.top + r.height, row >= 10 && row < 12) << y;
  }
}

TEST(ScaleIndices, EveryOutputPixelIsItsNearestStoredPixel) {
  ShownPicture picture;
  picture.width = 640;
  picture.rows = 350;
  picture.indices.resize(640 * 350);
  // Neighbours in a row differ by 7 modulo 16. Without i / 640 all rows would be equal, because
  // 640 * 7 is a multiple of 16; the row number makes a neighbouring row differ too, so reading
  // the wrong one is noticed.
  for (std::size_t i = 0; i < picture.indices.size(); ++i)
    picture.indices[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
  for (const int scale : {1, 2, 3}) {
    const OutputGeometry g =
        outputGeometry(DisplayKind::Ega, scale, AspectHandling::StretchToFourThree);
    // The rectangle is in output pixels. At scale 2 column 5 is the second half of stored column
    // 2, and column 6 already shows stored column 3.
    const PixelRect rect{5, 17, 100, 33};  // starts inside a stored pixel at scales 2 and 3
    std::vector<uint8_t> out(static_cast<std::size_t>(rect.width * rect.height));
    // The output is packed from the rectangle's own corner, with rect.width bytes to a row, not
    // the width of the whole picture.
    scaleIndices(picture, g, rect, out.data());
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x)
        ASSERT_EQ(out[static_cast<std::size_t>(y * rect.width + x)],
                  picture.indices[static_cast<std::size_t>(
                      g.sourceRow[static_cast<std::size_t>(rect.top + y)] * 640 +
                      (rect.left + x) / scale)])
            << "scale " << scale << " at " << x << "," << y;
  }
}

// The page pixel by pixel, through the display's own reading of the planes.
std::vector<uint8_t> pagePixels(const PlanarDisplay& display, DisplayKind kind) {
  // Row by row from the top left, the order of the watcher's indices, so whole vectors can be
  // compared.
  std::vector<uint8_t> out;
  for (int y = 0; y < visibleRows(kind); ++y)
    for (int x = 0; x < kScreenWidth; ++x) out.push_back(display.pixel(x, y));
  return out;
}

TEST(PageWatcher, ReadsThePageAsThePresenterDoesAndSeesEveryChange) {
  PlanarDisplay display;
  std::mt19937 random(5);
  // 38400 bytes are 480 rows of 80 bytes, one plane of the full VGA page. The fixed seed gives the
  // same page on every run.
  for (int k = 0; k < 4; ++k)
    for (uint32_t offset = 0; offset < 38400; ++offset)
      display.setPlaneByte(k, static_cast<uint16_t>(offset), static_cast<uint8_t>(random()));
  // Each register points to the DAC entry of its own number, so changing DAC entry 3 later changes
  // colour 3 of the picture.
  for (int c = 0; c < 16; ++c) display.setPaletteRegister(c, static_cast<uint8_t>(c));
  for (int c = 0; c < 16; ++c)
    display.setDacEntry(static_cast<uint8_t>(c), static_cast<uint8_t>(c * 4), 0, 63);

  for (const DisplayKind kind : {DisplayKind::Vga, DisplayKind::Ega}) {
    PageWatcher watcher;
    // A new watcher has nothing to compare with, so its first look reports a change; a second look
    // at the untouched display must not.
    ASSERT_TRUE(watcher.look(display, kind));
    EXPECT_EQ(watcher.picture().indices, pagePixels(display, kind));
    EXPECT_EQ(visibleIndices(display, kind), pagePixels(display, kind));
    EXPECT_FALSE(watcher.look(display, kind));
  }

  PageWatcher watcher;
  // Takes the starting picture, so that each later look reports only what was changed since the
  // one before.
  watcher.look(display, DisplayKind::Vga);
  // Changes of a few rows, each in another plane: the picture is the whole page again.
  const struct {
    int plane;
    uint16_t offset;
    const char* where;
  } changes[] = {{3, 38399, "the last pixel of the page"},
                 {0, 0, "the first"},
                 {2, 12345, "inside a row"},
                 {1, 80 * 200 + 79, "the end of a row"}};
  for (const auto& c : changes) {
    // Flipping bits with XOR guarantees a different byte whatever the random fill put there. 0x21
    // includes the lowest bit, the rightmost pixel of the byte, which for offset 38399 is the
    // page's last pixel.
    display.setPlaneByte(c.plane, c.offset,
                         static_cast<uint8_t>(display.planeByte(c.plane, c.offset) ^ 0x21));
    EXPECT_TRUE(watcher.look(display, DisplayKind::Vga)) << c.where;
    EXPECT_EQ(watcher.picture().indices, pagePixels(display, DisplayKind::Vga)) << c.where;
  }
  // Offset 38400 is the first byte after 480 rows of 80, so the change must go unreported.
  display.setPlaneByte(0, 38400, static_cast<uint8_t>(display.planeByte(0, 38400) ^ 1));
  EXPECT_FALSE(watcher.look(display, DisplayKind::Vga)) << "below the page is not shown";
  display.setDacEntry(3, 1, 2, 3);
  EXPECT_TRUE(watcher.look(display, DisplayKind::Vga)) << "a colour of the DAC";
  // The DAC holds 6-bit levels; 1, 2 and 3 come out as 4, 8 and 12 in the 8-bit colours.
  EXPECT_EQ(watcher.picture().colours[3], (Rgb{4, 8, 12}));
  EXPECT_EQ(watcher.picture().indices, pagePixels(display, DisplayKind::Vga));
}

TEST(GifChangedRect, HoldsEveryPixelWhoseColourChanged) {
  ShownPicture before;
  before.width = 64;
  before.rows = 40;
  before.indices.assign(64 * 40, 1);
  for (int c = 0; c < 16; ++c)
    before.colours[static_cast<std::size_t>(c)] = {static_cast<uint8_t>(c * 10), 0, 0};
  // Only the pixels at (7, 5) and (50, 30) show index 2; they are the opposite corners of the box
  // expected for the recolouring below.
  before.indices[5 * 64 + 7] = 2;
  before.indices[30 * 64 + 50] = 2;

  ShownPicture same = before;
  EXPECT_TRUE(GifWriter::changedRect(before, same).empty());

  ShownPicture onePixel = before;
  onePixel.indices[12 * 64 + 20] = 9;
  const PixelRect one = GifWriter::changedRect(before, onePixel);
  EXPECT_EQ(one.left, 20);
  EXPECT_EQ(one.top, 12);
  EXPECT_EQ(one.width, 1);
  EXPECT_EQ(one.height, 1);

  // A new colour for index 2 changes exactly the pixels that show index 2.
  ShownPicture recoloured = before;
  recoloured.colours[2] = {1, 2, 3};
  const PixelRect r = GifWriter::changedRect(before, recoloured);
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.width, 50 - 7 + 1);
  EXPECT_EQ(r.height, 30 - 5 + 1);

  // Another index of the same colour looks the same; an unused colour changes nothing.
  ShownPicture lookalike = before;
  // The comparison must go by colour, not index: every pixel showing 1 moves to 12, which now has
  // the same colour. The two pixels of index 2 are put back because assign overwrote them.
  lookalike.colours[12] = before.colours[1];
  lookalike.indices.assign(lookalike.indices.size(), 12);
  lookalike.indices[5 * 64 + 7] = 2;
  lookalike.indices[30 * 64 + 50] = 2;
  lookalike.colours[15] = {9, 9, 9};
  EXPECT_TRUE(GifWriter::changedRect(before, lookalike).empty());
}

TEST(GifChangedRect, IsTheBoundingBoxOfTheChangedPixelsAtAnyWidth) {
  std::mt19937 random(11);
  // The widths lie on and around multiples of 8, and go down to a single column, so short row ends
  // are covered as well.
  for (const int width : {1, 7, 8, 9, 17, 61, 640}) {
    for (int round = 0; round < 40; ++round) {
      ShownPicture before;
      before.width = width;
      before.rows = 9;
      before.indices.resize(static_cast<std::size_t>(width) * 9);
      // All sixteen colours differ, so a changed index is always a changed colour and the
      // reference below may compare indices alone.
      for (int c = 0; c < 16; ++c)
        before.colours[static_cast<std::size_t>(c)] = {static_cast<uint8_t>(c), 0, 0};
      for (uint8_t& index : before.indices) index = static_cast<uint8_t>(random() % 16);
      ShownPicture after = before;
      // Makes none to three changes. XOR with 1 to 15 always alters an index and keeps it below
      // 16, but two changes can hit the same pixel and even cancel out, so the expected box is
      // found by scanning rather than from the chosen positions.
      for (int n = static_cast<int>(random() % 4); n > 0; --n)
        after.indices[random() % after.indices.size()] ^= static_cast<uint8_t>(1 + random() % 15);
      // The bounds start inside out; if right is still -1 after the scan, no pixel changed and the
      // rectangle must be empty.
      int left = width, right = -1, top = 9, bottom = -1;
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < width; ++x)
          if (before.indices[static_cast<std::size_t>(y * width + x)] !=
              after.indices[static_cast<std::size_t>(y * width + x)]) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      const PixelRect r = GifWriter::changedRect(before, after);
      SCOPED_TRACE(testing::Message() << "width " << width << " round " << round);
      if (right < 0) {
        EXPECT_TRUE(r.empty());
        continue;
      }
      EXPECT_EQ(r.left, left);
      EXPECT_EQ(r.width, right - left + 1);
      EXPECT_EQ(r.top, top);
      EXPECT_EQ(r.height, bottom - top + 1);
    }
  }
}

}  // namespace
}  // namespace projector
