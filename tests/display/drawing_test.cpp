/*
 * Checks the operations that move, stage, grab, crop, compose and copy rectangles of planar
 * pixels. A test makes its own projector, writes byte patterns to the display page or to areas of
 * the screen buffer, describes the rectangles in the sequence header, runs the operation and
 * compares the result with bytes worked out separately. The header carries the geometry between
 * calls, so it must be filled before an operation runs, and a move needs prepareMove before
 * finishMove. The last test swaps the known geometry for random values and checks that the display
 * is at rest after each round.
 */
#include "display/drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "player/moving_object.h"
#include "support/test_projector.h"

namespace projector {
namespace {

// One plane of a 640 x 480 page: 80 bytes a row, one bit per pixel, times 480 rows.
constexpr uint32_t kPageBytes = 38400;

// The odd factor 7 makes the values repeat only after 256 offsets, so a byte taken from a
// neighbouring column or row differs from the right one. The plane term does the same for mixed-up
// planes: offset 0 gives 3 in plane 0 and 34 in plane 1.
uint8_t screenPattern(int plane, uint32_t offset) {
  return static_cast<uint8_t>((offset * 7 + static_cast<uint32_t>(plane) * 31 + 3) & 0xFF);
}
// Stands for the background kept under an object. The top bit is set throughout and the low seven
// bits count along the area, shifted by 17 per plane: plane 2, byte 5 gives 0x80 | 39 = 0xA7.
uint8_t savedPattern(int plane, uint32_t i) {
  return static_cast<uint8_t>(0x80 | ((i + 17 * static_cast<uint32_t>(plane)) & 0x7F));
}

void fillScreen(Projector& p) {
  for (int k = 0; k < 4; ++k)
    for (uint32_t o = 0; o < kPageBytes; ++o)
      p.screen.video.setPlaneByte(k, static_cast<uint16_t>(o), screenPattern(k, o));
}

using Page = std::array<std::vector<uint8_t>, 4>;
// Copies just the first kPageBytes of a plane, so a change in display memory past the page does
// not show up in a comparison of two pages.
Page capturePage(const Projector& p) {
  Page page;
  for (int k = 0; k < 4; ++k)
    page[k].assign(p.screen.video.plane(k).begin(), p.screen.video.plane(k).begin() + kPageBytes);
  return page;
}

// Positions are in pixels but the width is in bytes of eight pixels, and right and bottom are
// inclusive. A rectangle at (96, 100) of 4 bytes x 10 rows ends at pixel 127 and row 109, and
// takes 40 bytes in one plane.
struct Rect {
  uint16_t left, top, widthBytes;
  uint8_t height;
  uint16_t right() const { return static_cast<uint16_t>(left + 8 * widthBytes - 1); }
  uint16_t bottom() const { return static_cast<uint16_t>(top + height - 1); }
  uint16_t size() const { return static_cast<uint16_t>(widthBytes * height); }
};

// The header stores the edges and the size as fields of their own, so they are written together
// with the position they derive from. A field left out would keep its old value and contradict the
// others.
void setShown(SequenceHeader h, const Rect& r) {
  h.setShownRectLeft(r.left);
  h.setShownRectTop(r.top);
  h.setShownRectWidthBytes(r.widthBytes);
  h.setShownRectHeight(r.height);
  h.setShownRectRight(r.right());
  h.setShownRectBottom(r.bottom());
  h.setShownRectSize(r.size());
  h.setShownRectValid(1);
}

// The object rectangle as the player leaves it before the move operations.
void setObject(SequenceHeader h, const Rect& r) {
  h.setObjLeft(r.left);
  h.setObjTop(r.top);
  h.setObjWidthBytes(r.widthBytes);
  h.setObjHeight(r.height);
  // The same rectangle goes in a second time as the new rectangle, here with its derived edges and
  // size. Unlike setShown, this sets no valid flag.
  h.setNewRectLeft(r.left);
  h.setNewRectTop(r.top);
  h.setNewRectWidthBytes(r.widthBytes);
  h.setNewRectHeight(r.height);
  h.setNewRectRight(r.right());
  h.setNewRectBottom(r.bottom());
  h.setNewRectSize(r.size());
}

// Rows and bytes inclusive, relative to a rectangle.
struct Cells {
  int firstRow, lastRow, firstByte, lastByte;
};

// One move from shown to moved. The restored cells and the overlap source count from the top left
// of the shown rectangle, while targetRow and targetByte count from the top left of the moved one.
// Without an overlap the last three members are filler.
struct MoveCase {
  const char* name;
  Rect shown;
  Rect moved;
  std::vector<Cells> restored;  // cells of the shown rectangle repaired on screen
  bool overlap;                 // an overlap copy into the new background
  Cells overlapSource;          // in the saved background
  int targetRow, targetByte;    // where it lands in the new background
};

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

// Runs a move in its two halves and checks page, buffer and header after both. The saved
// background holds a pattern of its own, so a repaired screen byte or a carried background byte
// can be traced to the exact place it came from.
TEST_P(MoveTest, RepairsOnlyTheUncoveredStripsAndCarriesTheOverlap) {
  const MoveCase& c = GetParam();
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  fillScreen(p);
  setShown(h, c.shown);
  setObject(h, c.moved);
  const uint16_t saved = h.savedBackgroundArea();
  const uint16_t fresh = h.newBackgroundArea();
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < c.shown.size(); ++i)
      p.screen.buffer.setByte(k, saved + i, savedPattern(k, i));

  // The expected page starts as a copy of the current one and gets just the uncovered cells
  // replaced, so a stray write anywhere else on the page also fails the comparison.
  const Page before = capturePage(p);
  Page repaired = before;
  // The saved background is packed at the width of the shown rectangle, the page at 80 bytes a
  // row. For the rectangle at (96, 100), 4 bytes wide, row 4 byte 0 is page offset 104 * 80 + 12 =
  // 8332 and saved byte 16.
  auto restore = [&](const Cells& cells) {
    for (int k = 0; k < 4; ++k)
      for (int r = cells.firstRow; r <= cells.lastRow; ++r)
        for (int b = cells.firstByte; b <= cells.lastByte; ++b)
          repaired[k][(c.shown.top + r) * 80 + c.shown.left / 8 + b] =
              savedPattern(k, static_cast<uint32_t>(r * c.shown.widthBytes + b));
  };
  for (const Cells& cells : c.restored) restore(cells);

  prepareMove(p.screen, p.header());
  EXPECT_TRUE(p.screen.video.atRest());
  const bool disjoint = !c.overlap;
  // With an overlap the page must still be unchanged at this point, and the repair is expected
  // after finishMove. A disjoint object is already erased here.
  EXPECT_TRUE(capturePage(p) == (disjoint ? repaired : before))
      << "prepareMove erases only a disjoint object";
  for (int k = 0; k < 4; ++k) {
    for (uint32_t i = 0; i < c.moved.size(); ++i) {
      const int row = static_cast<int>(i / c.moved.widthBytes);
      const int byte = static_cast<int>(i % c.moved.widthBytes);
      // Maps a byte of the new background back to the saved one. In DownRight, row 0 byte 0 comes
      // from row 4 byte 1, saved byte 4 * 4 + 1 = 17. In UpLeft, row 3 maps to row -1, which lies
      // outside the overlap, so 0 is expected there.
      const int sourceRow = c.overlapSource.firstRow + row - c.targetRow;
      const int sourceByte = c.overlapSource.firstByte + byte - c.targetByte;
      const bool copied = c.overlap && sourceRow >= c.overlapSource.firstRow &&
                          sourceRow <= c.overlapSource.lastRow &&
                          sourceByte >= c.overlapSource.firstByte &&
                          sourceByte <= c.overlapSource.lastByte;
      const uint8_t want =
          copied
              ? savedPattern(k, static_cast<uint32_t>(sourceRow * c.shown.widthBytes + sourceByte))
              : 0;
      ASSERT_EQ(p.screen.buffer.byte(k, fresh + i), want)
          << "plane " << k << " row " << row << " byte " << byte;
    }
  }
  if (c.overlap) {
    EXPECT_EQ(h.overlapFirstRow(), c.overlapSource.firstRow);
    EXPECT_EQ(h.overlapLastRow(), c.overlapSource.lastRow);
    EXPECT_EQ(h.overlapFirstByte(), c.overlapSource.firstByte);
    EXPECT_EQ(h.overlapLastByte(), c.overlapSource.lastByte);
  }

  // After the second half both kinds of move must end with the same result: the strips repaired,
  // the moved rectangle recorded as the shown one, and the new background copied to the saved
  // area, where the next move looks for it.
  finishMove(p.screen, p.header());
  EXPECT_TRUE(p.screen.video.atRest());
  EXPECT_TRUE(capturePage(p) == repaired);
  EXPECT_EQ(h.shownRectValid(), 1);
  EXPECT_EQ(h.shownRectLeft(), c.moved.left);
  EXPECT_EQ(h.shownRectTop(), c.moved.top);
  EXPECT_EQ(h.shownRectRight(), c.moved.right());
  EXPECT_EQ(h.shownRectBottom(), c.moved.bottom());
  EXPECT_EQ(h.shownRectSize(), c.moved.size());
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < c.moved.size(); ++i)
      ASSERT_EQ(p.screen.buffer.byte(k, saved + i), p.screen.buffer.byte(k, fresh + i));
}

// The shown rectangle covers screen bytes 12 to 15 of rows 100 to 109. DownRight moves to bytes 13
// to 16 of rows 104 to 113, so rows 4 to 9, bytes 1 to 3 are shared; rows 0 to 3 and byte 0 of the
// others are uncovered. Covered grows to bytes 11 to 16 of rows 96 to 115 and leaves nothing to
// repair.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveTest,
    ::testing::Values(
        // 4 bytes x 10 rows from (96, 100) to (104, 104).
        MoveCase{"DownRight",
                 {96, 100, 4, 10},
                 {104, 104, 4, 10},
                 {{0, 3, 0, 3}, {4, 9, 0, 0}},
                 true,
                 {4, 9, 1, 3},
                 0,
                 0},
        MoveCase{"UpLeft",
                 {96, 100, 4, 10},
                 {88, 96, 4, 10},
                 {{0, 5, 3, 3}, {6, 9, 0, 3}},
                 true,
                 {0, 5, 0, 2},
                 4,
                 1},
        MoveCase{"Covered", {96, 100, 4, 10}, {88, 96, 6, 20}, {}, true, {0, 9, 0, 3}, 4, 1},
        MoveCase{"Disjoint",
                 {96, 100, 4, 10},
                 {304, 300, 4, 10},
                 {{0, 9, 0, 3}},
                 false,
                 {0, 0, 0, 0},
                 0,
                 0}),
    [](const auto& param) { return std::string(param.param.name); });

// Presenting takes two steps: stageArea prepares the rectangle and names its place on the page,
// and presentStaged makes it visible. The page is compared between the two to show that the first
// step alone is not enough.
TEST(Present, StagedRectangleReachesThePageInAllPlanesAndNothingElseChanges) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  fillScreen(p);
  const uint16_t area = h.objectArea();
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < 3 * 5; ++i) p.screen.buffer.setByte(k, area + i, savedPattern(k, i));
  Page want = capturePage(p);
  for (int k = 0; k < 4; ++k)
    for (int r = 0; r < 5; ++r)
      for (int b = 0; b < 3; ++b)
        want[k][(200 + r) * 80 + 10 + b] = savedPattern(k, static_cast<uint32_t>(r * 3 + b));

  const StagedRect staged = stageArea(p.screen, area, 80, 200, 3, 5);
  // Pixel 80 is byte 10 of its row, so the rectangle starts at offset 16010.
  EXPECT_EQ(staged.screenOffset, 200 * 80 + 10);
  EXPECT_TRUE(capturePage(p) != want) << "staging alone shows nothing";
  presentStaged(p.screen, staged);
  EXPECT_TRUE(capturePage(p) == want);
  EXPECT_TRUE(p.screen.video.atRest());
  EXPECT_EQ(p.screen.presentedRects, 1u);

  h.setPresentDisabled(1);
  // Puts the pattern back over the rectangle presented above. Otherwise a second drawing of the
  // same bytes would leave the page equal and go unnoticed.
  fillScreen(p);
  const Page untouched = capturePage(p);
  presentUnlessDisabled(p.screen, h, stageArea(p.screen, area, 80, 200, 3, 5));
  EXPECT_TRUE(capturePage(p) == untouched);
  EXPECT_EQ(p.screen.presentedRects, 1u);
}

TEST(Present, RectanglesRunningOffThePageAreCutNotWrapped) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  const uint16_t area = h.objectArea();
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < 10 * 20; ++i) p.screen.buffer.setByte(k, area + i, 0xFF);
  presentStaged(p.screen,
                stageArea(p.screen, area, 600, 470, 10, 20));  // 5 columns and 10 rows fit
  for (int k = 0; k < 4; ++k) {
    for (uint32_t o = 0; o < kPageBytes; ++o) {
      const uint32_t row = o / 80;
      const uint32_t column = o % 80;
      // Pixel 600 is byte column 75, which leaves 5 of the 10 columns, and row 470 leaves 10 of
      // the 20 rows. A copy that wrapped would put 0xFF into columns 0 to 4 of the following rows.
      const bool inside = row >= 470 && column >= 75;
      ASSERT_EQ(p.screen.video.planeByte(k, static_cast<uint16_t>(o)), inside ? 0xFF : 0x00) << o;
    }
  }
}

TEST(Grab, ScreenRectangleIsPackedIntoTheArea) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  fillScreen(p);
  h.setObjLeft(24);
  h.setObjTop(7);
  h.setObjWidthBytes(3);
  h.setObjHeight(2);
  // Pixel 24 is byte 3, so the second row is read from page offset 8 * 80 + 3 = 643 and lands at
  // 1003, directly behind the three bytes of the first.
  grabScreenRect(p.screen, p.header(), 1000);
  for (int k = 0; k < 4; ++k)
    for (uint32_t r = 0; r < 2; ++r)
      for (uint32_t b = 0; b < 3; ++b)
        EXPECT_EQ(p.screen.buffer.byte(k, 1000 + r * 3 + b),
                  screenPattern(k, (7 + r) * 80 + 3 + b));
  EXPECT_TRUE(p.screen.video.atRest());
}

TEST(Crop, RepacksRowsEvenWithoutCutRowsOrBytes) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < 5 * 3; ++i) p.screen.buffer.setByte(k, i, static_cast<uint8_t>(i + k));
  h.setImageWidthBytes(5);
  h.setObjWidthBytes(3);
  h.setObjHeight(3);
  h.setCropRows(0);
  h.setCropBytes(0);
  h.setObjCropped(0);
  cropImage(p.screen, p.header(), 0);
  // Repacking would have moved byte 5, the start of the second source row, to this place.
  EXPECT_EQ(p.screen.buffer.byte(0, 3), 3) << "nothing happens unless cropped";
  h.setObjCropped(1);
  cropImage(p.screen, p.header(), 0);
  // Three bytes are kept from each five-byte source row and closed up in place, so the second row
  // moves from byte 5 to byte 3 and the third from byte 10 to byte 6.
  const std::array<uint8_t, 9> want{0, 1, 2, 5, 6, 7, 10, 11, 12};
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < want.size(); ++i) EXPECT_EQ(p.screen.buffer.byte(k, i), want[i] + k);

  // Cut one row and two bytes off a 5 x 3 picture.
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < 5 * 3; ++i) p.screen.buffer.setByte(k, i, static_cast<uint8_t>(i));
  h.setObjWidthBytes(2);
  h.setObjHeight(2);
  h.setCropRows(1);
  h.setCropBytes(2);
  cropImage(p.screen, p.header(), 0);
  // The first kept byte is 1 * 5 + 2 = 7 and the next row starts five bytes later at 12. The
  // object is 2 bytes wide, so the last byte of each source row drops out too.
  const std::array<uint8_t, 4> cut{7, 8, 12, 13};
  for (uint32_t i = 0; i < cut.size(); ++i) EXPECT_EQ(p.screen.buffer.byte(2, i), cut[i]);
}

TEST(Compose, MaskedObjectKeepsBackgroundWhereTheMaskIsClear) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  h.setImagePlaneSize(2);
  for (int k = 0; k < 4; ++k) {
    p.screen.buffer.setByte(k, h.objectArea(), 0xF0);
    p.screen.buffer.setByte(k, h.maskArea(), 0xF0);
    p.screen.buffer.setByte(k, h.newBackgroundArea(), 0x3C);
    p.screen.buffer.setByte(k, h.objectArea() + 1u, 0x00);
    p.screen.buffer.setByte(k, h.maskArea() + 1u, 0x0F);
    p.screen.buffer.setByte(k, h.newBackgroundArea() + 1u, 0xFF);
  }
  composeMasked(p.screen, p.header());
  for (int k = 0; k < 4; ++k) {
    // Mask bits that are clear let the background through: 0x3C & 0x0F is 0x0C, joined with the
    // object's 0xF0 to 0xFC. In the second byte the object is 0 and the upper half of the
    // background remains, 0xF0. The result replaces the object image.
    EXPECT_EQ(p.screen.buffer.byte(k, h.objectArea()), 0xFC);
    EXPECT_EQ(p.screen.buffer.byte(k, h.objectArea() + 1u), 0xF0);
  }
}

// Follows one rectangle and its bytes round a circle: from the new background to the stash, from
// there to the shown rectangle and saved background, and back to the new background.
TEST(AreaCopies, StashAndRecallCarryRecordsAndBytes) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  const Rect object{40, 50, 2, 3};
  setObject(h, object);
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < 6; ++i)
      p.screen.buffer.setByte(k, h.newBackgroundArea() + i, static_cast<uint8_t>(9 + i));
  stashNewBackground(p.screen, p.header());
  EXPECT_EQ(h.stashRectValid(), 1);
  EXPECT_EQ(h.stashRectRight(), object.right());
  // Cleared so that the 1 found below can only come from the restore.
  h.setShownRectValid(0);
  restoreStashedBackground(p.screen, p.header());
  EXPECT_EQ(h.shownRectValid(), 1);
  EXPECT_EQ(h.shownRectLeft(), 40);
  EXPECT_EQ(h.shownRectTop(), 50);
  EXPECT_EQ(h.shownRectSize(), 6);
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(p.screen.buffer.byte(3, h.savedBackgroundArea() + i), 9 + i);

  // Wipes the bytes of plane 1 and the left edge, so the recall has to bring both back; byte 5
  // must again be 9 + 5 = 14.
  for (uint32_t i = 0; i < 6; ++i) p.screen.buffer.setByte(1, h.newBackgroundArea() + i, 0);
  h.setNewRectLeft(0);
  recallShownBackground(p.screen, p.header());
  EXPECT_EQ(h.newRectLeft(), 40);
  EXPECT_EQ(h.newRectBottom(), object.bottom());
  EXPECT_EQ(p.screen.buffer.byte(1, h.newBackgroundArea() + 5u), 14);
}

TEST(AreaCopies, OverlappingAreasCopyAsThroughATemporaryBuffer) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  h.setNewBackgroundArea(100);
  h.setSavedBackgroundArea(104);
  h.setNewRectSize(16);
  for (uint32_t i = 0; i < 16; ++i) p.screen.buffer.setByte(0, 100 + i, static_cast<uint8_t>(i));
  // Source and target share 12 bytes. A plain forward copy would overwrite byte 104 with 0 before
  // reading it as a source, and byte 108 would end up 0 instead of 4.
  commitNewBackground(p.screen, p.header());
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(p.screen.buffer.byte(0, 104 + i), i);
}

// Whatever a damaged header holds, the operations stay inside the planes, the page and the
// staging rows, and leave the display at rest (the sanitizer build checks the first part).
TEST(Hostile, ArbitraryHeaderGeometryNeverLeavesTheBuffers) {
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  std::mt19937 random(7);
  // Mixes four ranges: any 16-bit value, values just below 65536 that overflow when something is
  // added, 38000 to 39023 around the end of the page at 38400, and small values below 512 that
  // look like ordinary geometry.
  auto any = [&] {
    const uint32_t choice = random() % 4;
    if (choice == 0) return static_cast<uint16_t>(random() & 0xFFFF);
    if (choice == 1) return static_cast<uint16_t>(0xFFFF - (random() & 0xFF));
    if (choice == 2) return static_cast<uint16_t>(38000 + (random() & 0x3FF));
    return static_cast<uint16_t>(random() & 0x1FF);
  };
  for (int round = 0; round < 150; ++round) {
    for (uint16_t o = 0x006; o < 0x1F0; ++o) {
      if (o == header_offset::presentDisabled || o == header_offset::delayLoopCount) continue;
      // The cast keeps the low byte alone, so the chosen ranges take full effect just in the
      // whole-word values set after this loop.
      h.bank().setByte(o, static_cast<uint8_t>(any()));
    }
    h.setObjectArea(any());
    h.setMaskArea(any());
    h.setNewBackgroundArea(any());
    h.setSavedBackgroundArea(any());
    h.setStashBackgroundArea(any());
    presentStaged(p.screen, stageArea(p.screen, any(), any(), any(), any(), any()));
    grabScreenRect(p.screen, p.header(), any());
    cropImage(p.screen, p.header(), any());
    composeMasked(p.screen, p.header());
    grabNewBackground(p.screen, p.header());
    commitNewBackground(p.screen, p.header());
    commitObjectImage(p.screen, p.header());
    setShownFromObject(p.screen, p.header());
    stashNewBackground(p.screen, p.header());
    recallShownBackground(p.screen, p.header());
    restoreStashedBackground(p.screen, p.header());
    prepareMove(p.screen, p.header());
    finishMove(p.screen, p.header());
    // Switched on by hand, so the strip is not skipped because of whatever the random bytes left
    // in this field.
    h.setStripDrawEnabled(1);
    restoreShownStrip(p.screen, p.header());
    copyOverlapBackground(p.screen, p.header());
    ASSERT_TRUE(p.screen.video.atRest());
  }
}

}  // namespace
}  // namespace projector
