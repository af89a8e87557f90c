// Pictures through the whole frame step (decode, place, clip, mask, show, repair), checked
// against a page model: what the screen must show after each frame.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "display/presenter.h"
#include "player/player.h"
#include "sequence/mini_sequence.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::clipEntry;
using testing::Entry;
using testing::installSequence;
using testing::maskRecord;
using testing::pictureEntry;
using testing::pictureRecord;
using testing::Record;
using testing::solidPictureRecord;

constexpr int kWidth = 640;
constexpr int kRows = 480;

// The background picture: 20 bytes by 120 rows of stripes, shown at (0, 0).
uint8_t backgroundColour(int x, int y) {
  // Colours run from 1 to 15 and leave out 0, so a bare screen cannot pass for background.
  // Neighbouring rows and byte columns differ, which exposes a repair that is off by one: (16, 3)
  // is 6 and (16, 4) is 7.
  return static_cast<uint8_t>((x / 8 + y) % 15 + 1);
}
// The object: 16 x 12 pixels, a disc of colour 12 under its mask.
bool objectOpaque(int x, int y) {
  // The disc spans columns 3 to 13 and rows 1 to 11, so the corners of the 16 x 12 rectangle must
  // show what lies beneath.
  return (x - 8) * (x - 8) + (y - 6) * (y - 6) < 30;
}
// Colour 0 outside the disc matches the mask, as the two records have to agree.
uint8_t objectColour(int x, int y) {
  return objectOpaque(x, y) ? 12 : 0;
}

// The expected screen, one colour a pixel, starting at colour 0. Tests draw on it in the order the
// player should.
struct Page {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kRows, 0);
  void draw(int left, int top, int width, int height,
            const std::function<uint8_t(int, int)>& colour,
            const std::function<bool(int, int)>& opaque = nullptr) {
    // There is no clipping here: a rectangle past the right edge would run into the next row, and
    // one past the bottom would write outside the vector. Callers give only what should be
    // visible.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!opaque || opaque(x, y)) pixels[(top + y) * kWidth + left + x] = colour(x, y);
  }
};

// 160 x 120 pixels are the 20 bytes by 120 rows of record 1.
Page backgroundPage() {
  Page page;
  page.draw(0, 0, 160, 120, backgroundColour);
  return page;
}

// Compares the visible page with the model, naming the first pixel that differs.
void expectPage(const Projector& p, const Page& want, const std::string& what) {
  // The visible page is read back as one colour index a pixel, row by row, which is the layout of
  // the model.
  const std::vector<uint8_t> got = visibleIndices(p.screen.video, p.screen.kind);
  ASSERT_EQ(got.size(), want.pixels.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want.pixels[i]) {
      ADD_FAILURE() << what << ": pixel (" << i % kWidth << ", " << i / kWidth << ") is "
                    << int(got[i]) << ", want " << int(want.pixels[i]);
      // One difference is enough; a misplaced picture would otherwise report thousands of pixels.
      return;
    }
  }
}

// Records 1 and 2: the background and the object with its mask (record 3).
std::vector<Record> sceneRecords(std::vector<Record> more = {}) {
  // Records are numbered from 1 by their place in this list, and the 3 given to the object names
  // the mask that follows it. Extra records therefore start at 4, the number the tests use in
  // their entries.
  std::vector<Record> records{pictureRecord(20, 120, backgroundColour),
                              pictureRecord(2, 12, objectColour, 3),
                              maskRecord(2, 12, objectOpaque)};
  for (Record& r : more) records.push_back(std::move(r));
  return records;
}

// Plays the frames one at a time the way the play loop does, without its delays.
struct Stepper {
  // Must stay above `p`, which is bound to it: members are initialised in the order they are
  // declared.
  testing::TestProjector t;
  Projector& p = t.p();
  explicit Stepper(const std::vector<Entry>& entries, const std::vector<Record>& records) {
    // The sequence goes in before the header fields are set, and the clip window comes last. The
    // state is that of a fresh play: no object shown, no region saved, frame 0.
    installSequence(p, entries, records);
    SequenceHeader h = p.header();
    h.setMaskEnabled(1);
    h.setShownRectValid(0);
    h.setSavedRegionOffset(0);
    h.setCurrentFrame(0);
    initialClipWindow(p.player);
  }
  // The header is a view of the running sequence, not a snapshot: tests take it once and read new
  // values from it after later steps.
  SequenceHeader header() { return p.header(); }
  void step() {
    SequenceHeader h = p.header();
    // The number goes up before the entry is parsed, so the first step plays frame 1. A companion
    // moves it on once more within the same step.
    h.setCurrentFrame(static_cast<uint16_t>(h.currentFrame() + 1));
    parseFrameEntry(p.player);
    playFrame(p.player);
  }
};

TEST(MovingObject, RepairsItsOldPlaceWhateverTheMove) {
  struct Move {
    uint16_t x;
    uint8_t y;
  };
  // Overlapping moves, a stay (covering), disjoint jumps, moves onto the bare screen.
  const std::vector<Move> moves{{32, 20},  {40, 24},   {40, 24},   {48, 18},   {120, 80},
                                {112, 76}, {152, 110}, {304, 200}, {296, 206}, {24, 2}};
  // Frame 1 draws the background, and each move then adds one frame of the same object.
  std::vector<Entry> entries{pictureEntry(0x02, 1, 0, 0)};
  for (const Move& m : moves) entries.push_back(pictureEntry(0x03, 2, m.x, m.y));
  Stepper s(entries, sceneRecords());
  s.step();
  expectPage(s.p, backgroundPage(), "background");
  for (const Move& m : moves) {
    s.step();
    // The model starts from a clean background for each move, so anything left at an earlier place
    // fails the comparison.
    Page want = backgroundPage();
    want.draw(m.x, m.y, 16, 12, objectColour, objectOpaque);
    expectPage(s.p, want, "object at " + std::to_string(m.x) + ", " + std::to_string(m.y));
    EXPECT_EQ(s.header().shownRectValid(), 1);
  }
}

// Column 700 lies beyond the 640 of the screen. The old place is still repaired, and the shown
// rectangle becomes invalid, since no object is on the screen any more.
TEST(MovingObject, IsTakenAwayWhenItCannotBeDrawn) {
  Stepper s(
      {pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 32, 20), pictureEntry(0x03, 2, 700, 20)},
      sceneRecords());
  for (int i = 0; i < 3; ++i) s.step();
  expectPage(s.p, backgroundPage(), "object gone");
  EXPECT_EQ(s.header().shownRectValid(), 0);
}

TEST(MovingObject, APictureDrawnOverItBecomesPartOfItsBackground) {
  // Record 4: a 3 x 10 block of colour 5 drawn by kind 1 across the object; the object then
  // moves away and must leave the block behind, not the old background.
  Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 40, 20),
             pictureEntry(0x01, 4, 48, 24), pictureEntry(0x03, 2, 96, 60)},
            sceneRecords({solidPictureRecord(3, 10, 5)}));
  for (int i = 0; i < 4; ++i) s.step();
  // The block covers columns 48 to 71 and rows 24 to 33, partly over the object at (40, 20). All
  // of it must survive the move, including the part that lay over the object.
  Page want = backgroundPage();
  want.draw(48, 24, 24, 10, [](int, int) { return uint8_t{5}; });
  want.draw(96, 60, 16, 12, objectColour, objectOpaque);
  expectPage(s.p, want, "block stays");
}

TEST(Companions, BothPicturesShowInOneFrameMaskedOrNot) {
  struct Case {
    const char* name;
    uint8_t firstKind;
    bool maskedCompanion;
  };
  for (const Case c :
       {Case{"MovingMasked", 0x03, true}, Case{"MovingUnmasked", 0x03, false},
        Case{"OverlappingMasked", 0x01, true}, Case{"OverlappingUnmasked", 0x01, false},
        Case{"PictureMasked", 0x02, true}, Case{"PictureUnmasked", 0x02, false}}) {
    // Record 4: a 1 x 6 companion of colour 14 (mask record 5: its left half).
    const auto half = [](int x, int) { return x < 4; };
    // The companion at (72, 44) lies within the object's 16 x 12 rectangle at (64, 40), so its
    // mask decides whether object pixels show in its right half. The delays 7 and 99 differ to
    // show which entry's delay is kept.
    Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(c.firstKind, 2, 64, 40, 0x50, 7),
               pictureEntry(0x04, 4, 72, 44, 0x50, 99)},
              sceneRecords({pictureRecord(
                                1, 6,
                                [&](int x, int y) -> uint8_t {
                                  return !c.maskedCompanion || half(x, y) ? 14 : 0;
                                },
                                c.maskedCompanion ? 5 : 0),
                            maskRecord(1, 6, half)}));
    s.step();
    s.step();
    // Two steps reach frame 3 because the second step plays entries 2 and 3 together.
    EXPECT_EQ(s.header().currentFrame(), 3)
        << c.name << ": the companion is taken in the same frame";
    EXPECT_EQ(s.header().frameDelay(), 7) << c.name << ": the first entry's delay stays";
    Page want = backgroundPage();
    want.draw(64, 40, 16, 12, objectColour, objectOpaque);
    if (c.maskedCompanion)
      want.draw(
          72, 44, 8, 6, [](int, int) { return uint8_t{14}; }, half);
    else
      want.draw(72, 44, 8, 6, [](int, int) { return uint8_t{14}; });
    expectPage(s.p, want, c.name);
  }
}

TEST(Companions, AMovingObjectKeepsItsOwnBackgroundAfterItsCompanion) {
  Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 64, 40),
             pictureEntry(0x04, 4, 72, 42), pictureEntry(0x03, 2, 120, 80)},
            sceneRecords({solidPictureRecord(1, 4, 14)}));
  s.step();
  s.step();
  Page want = backgroundPage();
  want.draw(64, 40, 16, 12, objectColour, objectOpaque);
  want.draw(72, 42, 8, 4, [](int, int) { return uint8_t{14}; });
  expectPage(s.p, want, "with companion");
  SequenceHeader h = s.header();
  // The remembered rectangle is the object's, not that of the companion at (72, 42). The next move
  // repairs from it, so taking the companion's would leave parts of the object behind.
  EXPECT_EQ(h.shownRectLeft(), 64);
  EXPECT_EQ(h.shownRectTop(), 40);
  EXPECT_EQ(h.shownRectValid(), 1);
  s.step();  // the object moves on: companion pixels inside its old rectangle are repaired too
  want = backgroundPage();
  want.draw(120, 80, 16, 12, objectColour, objectOpaque);
  expectPage(s.p, want, "moved on");
}

TEST(Companions, AnUnmaskedMovingObjectGivesItsCompanionAWholeRecord) {
  // The first three records only fill places, so that the picture under test is record 4 here as
  // well.
  Stepper s({pictureEntry(0x03, 4, 64, 40), pictureEntry(0x04, 4, 200, 100)},
            {solidPictureRecord(1, 1, 1), solidPictureRecord(1, 1, 2), solidPictureRecord(1, 1, 3),
             solidPictureRecord(3, 5, 9)});
  SequenceHeader h = s.header();
  // Marks the fields of the new rectangle with EE bytes. A field that the unmasked path did not
  // fill in would carry the mark into the stashed rectangle checked below.
  for (uint16_t o = header_offset::newRectHeight; o < header_offset::newRectHeight + 5; ++o)
    h.bank().setByte(o, 0xEE);
  h.setNewRectSize(0xEEEE);
  h.setNewRectRight(0xEEEE);
  h.setNewRectLeft(0xEEEE);
  s.step();
  EXPECT_EQ(h.stashRectLeft(), 64);
  EXPECT_EQ(h.stashRectTop(), 40);
  EXPECT_EQ(h.stashRectWidthBytes(), 3);
  EXPECT_EQ(h.stashRectHeight(), 5);
  // The object is 3 bytes, or 24 pixels, by 5 rows at (64, 40): right edge 87, bottom 44, size 3 *
  // 5 = 15. None of this may come from the companion at (200, 100).
  EXPECT_EQ(h.stashRectRight(), 64 + 24 - 1);
  EXPECT_EQ(h.stashRectBottom(), 44);
  EXPECT_EQ(h.stashRectSize(), 15);
  EXPECT_EQ(h.shownRectRight(), 64 + 24 - 1);
}

TEST(ClipWindow, CutsPicturesToTheWindow) {
  // The window is given as left, right, top, bottom. It is an entry of its own, so the first step
  // only sets it and the second draws.
  Stepper s({clipEntry(40, 100, 30, 60), pictureEntry(0x02, 1, 0, 0)}, sceneRecords());
  s.step();
  s.step();
  Page want;
  // Right edge 100 gives whole bytes from 40: 7 bytes (40..95); bottom 60 stops after row 59.
  want.draw(40, 30, 56, 30, [](int x, int y) { return backgroundColour(x + 40, y + 30); });
  expectPage(s.p, want, "clipped");
}

TEST(Effects, DissolveShowsThePictureAndForgetsTheObject) {
  for (uint8_t kind : {uint8_t{0x17}, uint8_t{0x18}, uint8_t{0x1A}}) {
    Stepper s(
        {pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 32, 20), pictureEntry(kind, 4, 80, 60)},
        sceneRecords({pictureRecord(4, 20, [](int x, int y) { return uint8_t((x + y) % 16); })}));
    for (int i = 0; i < 3; ++i) s.step();
    Page want = backgroundPage();
    // The object stays visible as part of the picture. Only the record of it is dropped, so a
    // later frame will not try to repair its place.
    want.draw(32, 20, 16, 12, objectColour, objectOpaque);
    want.draw(80, 60, 32, 20, [](int x, int y) { return uint8_t((x + y) % 16); });
    expectPage(s.p, want, "dissolve " + std::to_string(kind));
    EXPECT_EQ(s.header().shownRectValid(), 0);
    EXPECT_EQ(s.header().lastEffectKind(), kind);
  }
}

TEST(Effects, PlainEffectKindsShowNothing) {
  // Unlike the dissolves above, these kinds must leave the page as it was.
  for (uint8_t kind : {uint8_t{0x07}, uint8_t{0x1E}, uint8_t{0x23}, uint8_t{0x80}}) {
    Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(kind, 4, 80, 60)},
              sceneRecords({solidPictureRecord(4, 20, 9)}));
    s.step();
    s.step();
    expectPage(s.p, backgroundPage(), "kind " + std::to_string(kind));
  }
}

TEST(Effects, MasksAreLeftOutOfTheEffectStep) {
  // A masked picture of 80 bytes x 60 rows (4,800 bytes a plane): its mask would land on the
  // new picture decoded behind the grabbed screen.
  Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(0x1A, 4, 0, 200)},
            sceneRecords({solidPictureRecord(80, 60, 6, 5), solidPictureRecord(80, 60, 15)}));
  SequenceHeader h = s.header();
  // A marker in all four planes at the start of the area for the new background. It must still be
  // there after the effect, whose mask in record 5 would otherwise overwrite it.
  for (int k = 0; k < 4; ++k) s.p.screen.buffer.setByte(k, h.newBackgroundArea(), 0xA5);
  s.step();
  s.step();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.p.screen.buffer.byte(k, h.newBackgroundArea()), 0xA5);
  Page want = backgroundPage();
  want.draw(0, 200, 640, 60, [](int, int) { return uint8_t{6}; });
  expectPage(s.p, want, "whole picture, no mask");
}

// Records 4 and 5: what is drawn over the saved place, and the picture of the effect frames.
std::vector<Entry> saveAndRestore(uint8_t firstEffect) {
  // Frame 2 saves the place of record 4 at (40, 30), frame 3 draws over it, frame 4 shows record 5
  // with an effect, and frame 5 restores. The last entry names (200, 200), but the region returns
  // to where it was saved.
  return {pictureEntry(0x02, 1, 0, 0), pictureEntry(0x16, 4, 40, 30), pictureEntry(0x02, 4, 40, 30),
          pictureEntry(firstEffect, 5, 304, 200), pictureEntry(0x19, 4, 200, 200)};
}

TEST(Regions, SavedRegionComesBackWithTheLastDissolve) {
  Stepper s(saveAndRestore(0x1A),
            sceneRecords({solidPictureRecord(4, 20, 9), solidPictureRecord(2, 8, 3)}));
  s.step();
  s.step();
  expectPage(s.p, backgroundPage(), "saving draws nothing");
  SequenceHeader h = s.header();
  // A plane has 80 * 480 = 38400 bytes and the region takes 4 * 20 = 80. The copy is placed at the
  // far end of the plane with one byte to spare, at 38319.
  EXPECT_EQ(h.savedRegionOffset(), 38400 - 80 - 1);
  EXPECT_EQ(h.savedRegionFrame(), 2);
  for (int i = 0; i < 3; ++i) s.step();
  // The block of colour 9 is absent because the restore covers it, and nothing is drawn at (200,
  // 200). The picture of frame 4 lies elsewhere and stays.
  Page want = backgroundPage();
  want.draw(304, 200, 16, 8, [](int, int) { return uint8_t{3}; });
  expectPage(s.p, want, "region back");
  // An offset of 0 means that no region is saved, so the restore uses it up.
  EXPECT_EQ(h.savedRegionOffset(), 0);
  EXPECT_EQ(h.shownRectValid(), 0);
}

TEST(Regions, SavingKeepsTheMovingObjectAndRestoringNothingForgetsIt) {
  Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 32, 20),
             pictureEntry(0x16, 4, 80, 60), pictureEntry(0x19, 4, 80, 60)},
            sceneRecords({solidPictureRecord(4, 20, 9)}));
  for (int i = 0; i < 3; ++i) s.step();
  SequenceHeader h = s.header();
  EXPECT_EQ(h.shownRectValid(), 1);
  // Drops the saved region by hand, so the next step finds nothing to restore. It still forgets
  // the object but leaves its pixels on the page.
  h.setSavedRegionOffset(0);
  s.step();
  EXPECT_EQ(h.shownRectValid(), 0);
  Page want = backgroundPage();
  want.draw(32, 20, 16, 12, objectColour, objectOpaque);
  expectPage(s.p, want, "nothing restored");
}

TEST(Regions, ARegionOfMoreThanHalfAPlaneIsNotSaved) {
  // Half a plane is 19200 bytes. 80 * 241 = 19280 is too much, while 80 * 240 is exactly the
  // limit.
  Stepper s({pictureEntry(0x16, 4, 0, 0), pictureEntry(0x16, 5, 0, 0)},
            sceneRecords({solidPictureRecord(80, 241, 9), solidPictureRecord(80, 240, 9)}));
  SequenceHeader h = s.header();
  // A marker that no frame here could produce, to show that the refused save leaves the field
  // untouched.
  h.setSavedRegionFrame(77);
  s.step();
  EXPECT_EQ(h.savedRegionOffset(), 0);
  EXPECT_EQ(h.savedRegionFrame(), 77);
  s.step();
  EXPECT_EQ(h.savedRegionOffset(), 38400 - 19200 - 1) << "exactly half a plane is saved";
  EXPECT_EQ(h.savedRegionFrame(), 2);
}

TEST(Regions, ACroppedRestoreLeavesNoObjectOverAStaleRecord) {
  // The region is saved uncut; when it is restored the clip window cuts its rectangle, so the
  // effect stops after the restore.
  Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(0x16, 4, 96, 100), clipEntry(0, 639, 0, 104),
             pictureEntry(0x19, 4, 96, 50)},
            sceneRecords({solidPictureRecord(4, 10, 9)}));
  for (int i = 0; i < 4; ++i) s.step();
  SequenceHeader h = s.header();
  EXPECT_EQ(h.shownRectValid(), 0);
  // The rectangle comes from the save at (96, 100), not from row 50 of the restoring entry. The
  // window's bottom of 104 leaves rows 100 to 103 of the ten, so the size is 4 bytes * 4 rows =
  // 16.
  EXPECT_EQ(h.stashRectLeft(), 96);
  EXPECT_EQ(h.stashRectTop(), 100);
  EXPECT_EQ(h.stashRectWidthBytes(), 4);
  EXPECT_EQ(h.stashRectHeight(), 4);
  EXPECT_EQ(h.stashRectRight(), 127);
  EXPECT_EQ(h.stashRectBottom(), 103);
  EXPECT_EQ(h.stashRectSize(), 16);
}

TEST(LargePictures, AKindOnePictureThatReachesTheSavedBackgroundForgetsTheObject) {
  struct Case {
    const char* name;
    uint8_t widthBytes, height;
    uint8_t shownAfter;
  };
  // 100 x 240 bytes decode 24,000 bytes a plane, past the saved background at 23,040; the
  // clip window cuts what is shown to 8 x 10 bytes. 100 x 230 stops short of it.
  for (const Case c : {Case{"Reaches", 100, 240, 0}, Case{"StopsShort", 100, 230, 1}}) {
    Stepper s({pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 32, 20),
               clipEntry(0, 63, 300, 310), pictureEntry(0x01, 4, 0, 250)},
              sceneRecords({solidPictureRecord(c.widthBytes, c.height, 9)}));
    for (int i = 0; i < 4; ++i) s.step();
    // Once the decoded picture has run over the saved background there is nothing sound to repair
    // the object from, so it is forgotten. The object at (32, 20) lies outside the window, so the
    // visible drawing is not the cause.
    EXPECT_EQ(s.header().shownRectValid(), c.shownAfter) << c.name;
  }
}

}  // namespace
}  // namespace projector

namespace projector {
namespace {

TEST(LargePictures, AKindOnePictureOfAtLeast8588BytesForgetsTheObject) {
  struct Case {
    uint8_t height;
    uint8_t shownAfter;
  };
  // 80 bytes a row: 108 rows are 8,640 bytes a plane, 107 rows 8,560.
  for (const Case c : {Case{108, 0}, Case{107, 1}}) {
    // Both heights stay far below the 23,040 bytes at which the saved background begins, so this
    // is a separate limit from the one above. Here the picture is drawn at row 130, clear of the
    // object.
    Stepper s(
        {pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 32, 20), pictureEntry(0x01, 4, 0, 130)},
        sceneRecords({solidPictureRecord(80, c.height, 9)}));
    for (int i = 0; i < 3; ++i) s.step();
    EXPECT_EQ(s.header().shownRectValid(), c.shownAfter) << int(c.height);
  }
}

TEST(ClipWindow, KindTwentyFourSetsTheWindowAndRunsAnEmptyEffectOnTheLastPicture) {
  // Three kind-0x24 entries in a row never start a zoom box.
  Stepper s(
      {pictureEntry(0x02, 1, 0, 0), pictureEntry(0x03, 2, 32, 20), clipEntry(8, 300, 4, 280, 0x24),
       clipEntry(16, 200, 6, 100, 0x24), clipEntry(24, 100, 8, 90, 0x24)},
      sceneRecords());
  // The third step plays the first of the window entries; the other two are stepped through one by
  // one further down.
  for (int i = 0; i < 3; ++i) s.step();
  SequenceHeader h = s.header();
  EXPECT_EQ(h.clipLeft(), 8);
  EXPECT_EQ(h.clipBottom(), 280);
  EXPECT_EQ(h.shownRectValid(), 0) << "the effect step forgets the moving object";
  EXPECT_EQ(h.lastEffectKind(), 0x24);
  // The object is still on the page although it has been forgotten: the empty effect neither draws
  // nor repairs.
  Page want = backgroundPage();
  want.draw(32, 20, 16, 12, objectColour, objectOpaque);
  expectPage(s.p, want, "nothing drawn");
  s.step();
  EXPECT_EQ(h.clipLeft(), 16);
  s.step();
  // Each entry replaces the window of the one before it, so the left edge goes 8, 16, 24.
  EXPECT_EQ(h.clipLeft(), 24);
}

}  // namespace
}  // namespace projector
