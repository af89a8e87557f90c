/*
 * Checks how a sequence's table of frame entries becomes header fields, picture positions and
 * played frames. The table tests install a small sequence, set header fields through a
 * SequenceHeader, call one player function and read the results back through the same object.
 * parseFrameEntry picks its entry by the current frame number, so that is set before the call.
 * placeObject works on picture and clip fields written by hand, while playSequence runs a whole
 * range and is judged by the header, play records and frame log it leaves.
 */
#include "player/player.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sequence/frame_entry.h"
#include "sequence/mini_sequence.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::clipEntry;
using testing::delayEntry;
using testing::Entry;
using testing::installSequence;
using testing::pictureEntry;

// The expected values fit subtracting 0x80 - tempo: at 0x70 that is 16, so 20 becomes 4, and at
// 0x00 it is 128, so 255 becomes 127. Where nothing would be left, as with 16 or 5 at tempo 0x70,
// the result is 10. A delay of 0 stays 0.
TEST(Tempo, ShortensOrKeepsPictureDelays) {
  struct Case {
    uint8_t delay, tempo, want;
  };
  for (const Case c : {Case{20, 0x70, 4}, Case{17, 0x70, 1}, Case{16, 0x70, 10}, Case{5, 0x70, 10},
                       Case{0, 0x70, 0}, Case{20, 0x80, 20}, Case{20, 0x90, 20}, Case{0, 0x00, 0},
                       Case{255, 0x00, 127}}) {
    EXPECT_EQ(tempoDelay(c.delay, c.tempo), c.want) << int(c.delay) << " at tempo " << int(c.tempo);
  }
}

TEST(ParseFrameEntry, ClipWindowHighBitsComeFromByteSeven) {
  struct Case {
    uint8_t high;
    uint16_t top, bottom;
  };
  // Byte 7 is matched as a whole value, not bit by bit: 1 adds 256 to the top, 2 adds it to the
  // bottom and 3 to both. 0xFF adds nothing, although its two low bits are set.
  for (const Case c : {Case{0, 10, 20}, Case{1, 266, 20}, Case{2, 10, 276}, Case{3, 266, 276},
                       Case{4, 10, 20}, Case{0xFF, 10, 20}}) {
    for (uint8_t kind : {uint8_t{0x00}, uint8_t{0x24}}) {
      testing::TestProjector t;
      Projector& p = t.p();
      installSequence(p, {Entry{kind, 8, 0, 0x38, 0x01, 10, 20, c.high}, delayEntry(0x21, 0)});
      SequenceHeader h = p.header();
      h.setCurrentFrame(1);
      parseFrameEntry(p.player);
      EXPECT_EQ(h.frameKind(), kind);
      EXPECT_EQ(h.clipLeft(), 8);
      EXPECT_EQ(h.clipRight(), 0x138);
      EXPECT_EQ(h.clipTop(), c.top) << int(c.high);
      EXPECT_EQ(h.clipBottom(), c.bottom) << int(c.high);
      EXPECT_EQ(h.nextFrameKind(), 0x21);
    }
  }
}

TEST(ParseFrameEntry, PictureFieldsShiftCodesAndLookAhead) {
  struct Case {
    uint8_t shiftByte, shiftCode;
  };
  // The pairs fit one rule: with bit 7 set, that bit is dropped and bit 5 stays, so 0xF1 becomes
  // 0x71; with bit 7 clear, bit 5 is dropped, so 0x70 becomes 0x50.
  for (const Case c :
       {Case{0xD0, 0x50}, Case{0x70, 0x50}, Case{0xF1, 0x71}, Case{0x53, 0x53}, Case{0x25, 0x05}}) {
    testing::TestProjector t;
    Projector& p = t.p();
    installSequence(
        p, {pictureEntry(0x02, 0x0102, 0x0123, 200, c.shiftByte, 33), pictureEntry(0x04, 1, 0, 0)});
    SequenceHeader h = p.header();
    h.setCurrentFrame(1);
    parseFrameEntry(p.player);
    EXPECT_EQ(h.imageIndex(), 0x0102);
    EXPECT_EQ(h.imageX(), 0x0123);
    EXPECT_EQ(h.imageY(), 200);
    EXPECT_EQ(h.shiftCode(), c.shiftCode) << std::hex << int(c.shiftByte);
    EXPECT_EQ(h.frameDelay(), 33);
    EXPECT_EQ(h.nextFrameKind(), 0x04);
    // The first call left 0x04 in the next-kind field, so the 0 expected here shows that the last
    // entry overwrites an old look-ahead.
    h.setCurrentFrame(2);
    parseFrameEntry(p.player);
    EXPECT_EQ(h.nextFrameKind(), 0) << "the last entry has no next entry";
  }
}

TEST(ParseFrameEntry, OtherLayoutsReadTheirBytesAndLookNoFurther) {
  testing::TestProjector t;
  Projector& p = t.p();
  installSequence(p,
                  {delayEntry(0x05, 44), delayEntry(0x06, 9, 7), Entry{0x20, 3, 1, 2, 3, 4, 5, 6},
                   delayEntry(0x1F, 60), pictureEntry(0x04, 1, 0, 0)});
  // By the tempo rule 44 would shrink to 28 and 9 would become 10; the unchanged delays below show
  // that kinds 0x05 and 0x06 skip it.
  p.header().setTempo(0x70);
  SequenceHeader h = p.header();
  // Entry 4 stands right before a picture entry, yet the next kind stays 0, unlike for clip and
  // picture entries.
  for (uint16_t n = 1; n <= 4; ++n) {
    h.setCurrentFrame(n);
    parseFrameEntry(p.player);
    EXPECT_EQ(h.nextFrameKind(), 0) << n;
  }
  h.setCurrentFrame(1);
  parseFrameEntry(p.player);
  EXPECT_EQ(h.frameDelay(), 44) << "pause delays take no tempo rule";
  h.setCurrentFrame(2);
  parseFrameEntry(p.player);
  EXPECT_EQ(h.imageIndex(), 7);
  EXPECT_EQ(h.frameDelay(), 9);
  h.setCurrentFrame(3);
  parseFrameEntry(p.player);
  EXPECT_EQ(h.soundKind(), 3);
  EXPECT_EQ(h.soundArg1(), 0x0201);
  EXPECT_EQ(h.soundArg2(), 0x0403);
  EXPECT_EQ(h.soundArg3(), 0x0605);
  h.setCurrentFrame(0);
  parseFrameEntry(p.player);
  EXPECT_EQ(h.frameKind(), 0x05) << "frame 0 reads entry 1";
}

struct Displacement {
  const char* name;
  int16_t offsetX, offsetY;
  uint16_t x;
  uint8_t y, shiftByte;
  uint16_t wantX;
  uint8_t wantShift;
  uint16_t wantY;
};

class DisplacementTest : public ::testing::TestWithParam<Displacement> {};

// The pixel position is x plus the low three bits of the shift byte plus the offset, split again
// into a multiple of 8 and a shift: 16 + 0 - 3 = 13 gives 8 and 0x55. It is held between 0 and 639
// - 32 = 607, stored as 600 and 0x57; rows stop at 479 - 10 = 469.
TEST_P(DisplacementTest, MovesPicturesAndKeepsThemOnScreen) {
  const Displacement& c = GetParam();
  testing::TestProjector t;
  Projector& p = t.p();
  // A picture of 4 bytes by 10 rows.
  installSequence(p, {pictureEntry(0x02, 1, c.x, c.y, c.shiftByte)},
                  {testing::pictureRecord(4, 10, [](int, int) { return 1; })});
  SequenceHeader h = p.header();
  h.setImageWidthBytes(4);
  h.setImageHeight(10);
  h.setOffsetX(c.offsetX);
  h.setOffsetY(c.offsetY);
  h.setCurrentFrame(1);
  parseFrameEntry(p.player);
  EXPECT_EQ(h.imageX(), c.wantX);
  EXPECT_EQ(h.shiftCode(), c.wantShift);
  EXPECT_EQ(h.imageY(), c.wantY);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, DisplacementTest,
    ::testing::Values(Displacement{"RightFive", 5, 0, 100, 50, 0x50, 104, 0x51, 50},
                      Displacement{"RightAcrossAByte", 5, 0, 96, 50, 0x53, 104, 0x50, 50},
                      Displacement{"PastTheRightEdge", 200, 0, 560, 50, 0x50, 600, 0x57, 50},
                      Displacement{"LeftPastZero", -30, 0, 16, 50, 0x52, 0, 0x50, 50},
                      Displacement{"Left", -3, 0, 16, 50, 0x50, 8, 0x55, 50},
                      Displacement{"Down", 0, 100, 40, 200, 0x50, 40, 0x50, 300},
                      Displacement{"DownPastTheBottom", 0, 300, 40, 200, 0x50, 40, 0x50, 469},
                      Displacement{"UpPastZero", 0, -60, 40, 50, 0x50, 40, 0x50, 0},
                      Displacement{"Up", 0, -20, 40, 50, 0x50, 40, 0x50, 30}),
    [](const auto& param) { return std::string(param.param.name); });

// Fields after placed have defaults because a refused picture has no result to compare. cropRows
// and cropBytes count what is cut at the top and left, so a cut at the bottom or right sets
// cropped to 1 with both at 0.
struct Placement {
  const char* name;
  uint16_t x, y, widthBytes;
  uint8_t height;
  uint16_t clipLeft, clipRight, clipTop, clipBottom;
  bool placed;
  uint16_t left = 0, top = 0, objWidth = 0;
  uint8_t objHeight = 0;
  uint8_t cropped = 0;
  uint16_t cropRows = 0, cropBytes = 0;
};

class PlacementTest : public ::testing::TestWithParam<Placement> {};

// Positions act as signed 16-bit numbers: 0xFFF0 is -16, so 2 of 4 bytes are cropped, while 0xFFE0
// is -32, the full width, and nothing is left to place.
TEST_P(PlacementTest, ClipsAgainstScreenAndWindow) {
  const Placement& c = GetParam();
  testing::TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  h.setImageX(c.x);
  h.setImageY(c.y);
  h.setImageWidthBytes(c.widthBytes);
  h.setImageHeight(c.height);
  h.setClipLeft(c.clipLeft);
  h.setClipRight(c.clipRight);
  h.setClipTop(c.clipTop);
  h.setClipBottom(c.clipBottom);
  ASSERT_EQ(placeObject(p.header()), c.placed);
  if (!c.placed) return;
  EXPECT_EQ(h.objLeft(), c.left);
  EXPECT_EQ(h.objTop(), c.top);
  EXPECT_EQ(h.objWidthBytes(), c.objWidth);
  EXPECT_EQ(h.objHeight(), c.objHeight);
  EXPECT_EQ(h.objCropped(), c.cropped);
  EXPECT_EQ(h.cropRows(), c.cropRows);
  EXPECT_EQ(h.cropBytes(), c.cropBytes);
}

// A clip bottom of 300 ends the picture at row 299, so 100 rows from 250 become 50, but with 479
// the last screen row still counts and 5 rows from 475 remain. A picture that starts on the far
// limit is refused, as at 320 or row 479, and so is one covering rows 10 to 19 under a clip top of
// 19.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PlacementTest,
    ::testing::Values(
        Placement{"Inside", 96, 100, 4, 10, 0, 639, 0, 479, true, 96, 100, 4, 10, 0, 0, 0},
        Placement{"AtClipRight", 320, 100, 4, 10, 0, 320, 0, 479, false},
        Placement{"ClipBottomCutsAfterRow299", 96, 250, 4, 100, 0, 639, 0, 300, true, 96, 250, 4,
                  50, 1, 0, 0},
        Placement{"ClipLeftAndTop", 96, 100, 4, 10, 112, 639, 104, 479, true, 112, 104, 2, 6, 1, 4,
                  2},
        Placement{"RightScreenEdge", 608, 10, 8, 10, 0, 639, 0, 479, true, 608, 10, 4, 10, 1, 0, 0},
        Placement{"LeftOfTheScreen", 0xFFF0, 10, 4, 10, 0, 639, 0, 479, true, 0, 10, 2, 10, 1, 0,
                  2},
        Placement{"WhollyLeftOfTheScreen", 0xFFE0, 10, 4, 10, 0, 639, 0, 479, false},
        Placement{"AboveTheScreen", 40, 0xFFFE, 2, 10, 0, 639, 0, 479, true, 40, 0, 2, 8, 1, 2, 0},
        Placement{"AtTheLastRow", 40, 479, 2, 10, 0, 639, 0, 479, false},
        Placement{"RunsOffTheBottom", 40, 475, 2, 10, 0, 639, 0, 479, true, 40, 475, 2, 5, 1, 0, 0},
        Placement{"AboveTheWindow", 40, 10, 2, 10, 0, 639, 19, 479, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(InitialClipWindow, TakesTheLastKindZeroEntryBeforeTheFirstFrame) {
  testing::TestProjector t;
  Projector& p = t.p();
  installSequence(p, {clipEntry(8, 300, 5, 400), clipEntry(16, 200, 6, 100, 0x24),
                      delayEntry(0x21, 0), delayEntry(0x21, 0)});
  SequenceHeader h = p.header();
  // The entries before frame 3 are searched: entry 2 has kind 0x24 and is passed over, so entry 1
  // supplies the window.
  h.setCurrentFrame(3);
  initialClipWindow(p.player);
  EXPECT_EQ(h.currentFrame(), 3);
  EXPECT_EQ(h.clipLeft(), 8) << "kind 0x24 is not looked for";
  EXPECT_EQ(h.clipBottom(), 400);
  h.setCurrentFrame(0);
  initialClipWindow(p.player);
  EXPECT_EQ(h.clipLeft(), 0);
  EXPECT_EQ(h.clipRight(), 639);
  EXPECT_EQ(h.clipTop(), 0);
  EXPECT_EQ(h.clipBottom(), 479);
}

TEST(PlaySequence, CopiesThePlaySettingsAndClearsRunFlags) {
  for (DisplayKind kind : {DisplayKind::Vga, DisplayKind::Ega}) {
    testing::TestProjector t({}, kind);
    Projector& p = t.p();
    installSequence(p, {delayEntry(0x21, 0)});
    // The loop count is the delay count divided by 16 and rounded down, 220 here. With the speed
    // setting at 1 it becomes 1, although the delay count is still 3535.
    p.pacer.delays.frameDelayCount = 3535;
    p.pacer.delays.speedSetting = 220;
    p.options.pauseTimingPercent = 70;
    p.keys.scriptKeysOn = true;
    p.keys.scriptExitKeyActive = false;
    p.keys.enabledKeys[0] = 0x1C;
    SequenceHeader h = p.header();
    // These four flags start at the opposite of what is expected, so one that playSequence left
    // alone would fail.
    h.setStopRequest(1);
    h.setHotKeysOff(1);
    h.setMaskEnabled(0);
    h.setShownRectValid(1);
    playSequence(p.player);
    EXPECT_TRUE(t.host.numLock());
    EXPECT_EQ(h.delayLoopCount(), 3535 / 16);
    EXPECT_EQ(h.pausePercent(), 70);
    EXPECT_EQ(h.paletteIsDac(), kind == DisplayKind::Vga ? 1 : 0);
    EXPECT_EQ(h.interruptListOn(), 1);
    EXPECT_EQ(h.leaveKeyStops(), 0);
    EXPECT_EQ(h.interruptListFirst(), 0x1C);
    EXPECT_EQ(h.hotKeysOff(), 0);
    EXPECT_EQ(h.maskEnabled(), 1);
    EXPECT_EQ(h.stopRequest(), 0);
    EXPECT_EQ(h.playing(), 0);
    EXPECT_EQ(h.shownRectValid(), 0);
    p.pacer.delays.speedSetting = 1;
    playSequence(p.player);
    EXPECT_EQ(h.delayLoopCount(), 1) << "the accelerator";
  }
}

TEST(PlaySequence, PlaysTheRangeAndNeverReadsPastTheTable) {
  struct Case {
    const char* name;
    uint16_t entries, first, last;
    uint32_t extentCut;  // bytes of the table left loaded, 0 = all
    uint32_t frames;
    uint16_t endFrame;
  };
  // The range is cut to what can be read: 3 to 900 in a table of 5 plays entries 3, 4 and 5. A
  // first frame after the last still plays once, and a first frame of 0 counts as 1. Unloaded
  // keeps 28 bytes, three whole 8-byte entries and half of the fourth, so play stops after 3.
  for (const Case c :
       {Case{"All", 5, 1, 5, 0, 5, 5}, Case{"Middle", 5, 2, 4, 0, 3, 4},
        Case{"FirstAfterLast", 5, 4, 2, 0, 1, 4}, Case{"PastTheTable", 5, 3, 900, 0, 3, 5},
        Case{"Empty", 0, 1, 0, 0, 0, 0}, Case{"Unloaded", 5, 1, 5, 8 * 3 + 4, 3, 3},
        Case{"FirstZero", 5, 0, 2, 0, 2, 2}}) {
    testing::TestProjector t;
    Projector& p = t.p();
    installSequence(p, std::vector<Entry>(c.entries, delayEntry(0x21, 0)));
    SequenceHeader h = p.header();
    h.setFirstFrame(c.first);
    h.setLastFrame(c.last);
    if (c.extentCut) p.image.current().setExtent(testing::kMiniTableOffset + c.extentCut);
    playSequence(p.player);
    ASSERT_EQ(p.stats.plays.size(), 1u);
    EXPECT_EQ(p.stats.plays[0].frames, c.frames) << c.name;
    EXPECT_EQ(h.currentFrame(), c.endFrame) << c.name;
  }
}

TEST(PlaySequence, RecordsPlaysAndLogsFrames) {
  testing::TestProjector t;
  Projector& p = t.p();
  installSequence(p, {delayEntry(0x21, 0), delayEntry(0x20, 0), delayEntry(0x22, 0)});
  std::ostringstream log;
  p.stats.frameLog = &log;
  playSequence(p.player);
  EXPECT_EQ(p.stats.counts.sounds, 1u);
  ASSERT_EQ(p.stats.plays.size(), 1u);
  const PlayRecord& play = p.stats.plays[0];
  EXPECT_EQ(play.sequence, p.fileName.text());
  EXPECT_EQ(play.first, 1);
  EXPECT_EQ(play.last, 3);
  EXPECT_EQ(play.frames, 3u);
  std::istringstream lines(log.str());
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    std::istringstream fields(line);
    uint64_t micros = 0;
    std::string name, kind, crc;
    int frame = 0;
    fields >> micros >> name >> frame >> kind >> crc;
    EXPECT_EQ(name, "C:TEST.SEQ");
    EXPECT_EQ(frame, n);
    EXPECT_EQ(crc.size(), 8u);
  }
  EXPECT_EQ(n, 3);
  EXPECT_NE(log.str().find(" 2 0x20 "), std::string::npos);
}

}  // namespace
}  // namespace projector
