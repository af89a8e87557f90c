/*
 * Checks how the start palette and palette records reach the simulated video registers, the DAC
 * and their shadow copies. The tests build a small sequence in the header's bank, apply record 2
 * through the player, then read back registers, shadows, the change counter and the simulated
 * clock. The palette-is-DAC flag in the header picks between the two paths under test, so it has
 * to be set before a record is applied.
 */
#include <gtest/gtest.h>

#include <array>

#include "display/palette.h"
#include "player/palette_frame.h"
#include "sequence/image_record.h"
#include "support/test_projector.h"
#include "timing/pacer.h"

namespace projector {
namespace {

constexpr uint16_t kRecordsStart = 0x300;

// A sequence whose image record 2 is a palette: registers 0x10 + i, border 0x2A, DAC entry i
// = (i, 2i, 3i); record 1 is a small picture in front of it.
void writePaletteSequence(Projector& p) {
  SequenceHeader h = p.header();
  Bank& bank = h.bank();
  h.setImageRecordsStart(kRecordsStart);
  // The first word of a record is its whole length, this word included: 20 here puts record 2 at
  // 0x300 + 20 = 0x314.
  bank.setWord(kRecordsStart, 20);
  const uint16_t palette = kRecordsStart + 20;
  bank.setWord(palette, 81);
  bank.setByte(palette + image_record::kKind, image_record::kKindPalette);
  for (int i = 0; i < 16; ++i) bank.setByte(palette + 11 + i, static_cast<uint8_t>(0x10 + i));
  bank.setByte(palette + 11 + 16, 0x2A);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c)
      bank.setByte(palette + 11 + 19 + 3 * i + c, static_cast<uint8_t>((c + 1) * i));
  // A zero length word ends the chain, and the extent stops right after its two bytes, so a search
  // for record 3 finds nothing.
  bank.setWord(palette + 81, 0);
  bank.setExtent(palette + 83);
}

// t must stay declared before p, because p is bound to the projector inside it. SetUp fixes the
// delay settings so that expected waits can be computed.
struct Palette : ::testing::Test {
  testing::TestProjector t;
  Projector& p = t.p();
  void SetUp() override {
    p.pacer.delays.calibratedCount = 3535;
    p.pacer.delays.speedSetting = 220;
    p.header().setDelayLoopCount(220);
    writePaletteSequence(p);
  }
};

TEST_F(Palette, VgaStartPaletteUsesSixteenPagesAndFixedRegisters) {
  setStartPalette(p.screen);
  EXPECT_TRUE(p.screen.video.colourPaging16());
  EXPECT_EQ(p.screen.video.colourPage(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p.screen.video.paletteRegister(i), i);
  EXPECT_EQ(p.screen.video.border(), 0);
  EXPECT_EQ(p.screen.video.dacEntry(10), (std::array<uint8_t, 3>{0, 48, 46}));
  EXPECT_EQ(p.screen.video.dacEntry(15), (std::array<uint8_t, 3>{31, 0, 31}));
  EXPECT_EQ(p.screen.palette.dacShadow[3 * 14 + 2], 44);
  EXPECT_EQ(p.screen.video.dacIndexOf(13), 13);
}

TEST(PaletteEga, StartPaletteSetsRegistersAndBorder) {
  testing::TestProjector t({}, DisplayKind::Ega);
  // A non-zero border beforehand makes the final 0 prove that the start palette writes it.
  t.p().screen.video.setBorder(9);
  setStartPalette(t.p().screen);
  const std::array<uint8_t, 16> expected = {0x00, 0x3F, 0x07, 0x38, 0x24, 0x34, 0x26, 0x36,
                                            0x16, 0x1A, 0x0B, 0x19, 0x09, 0x08, 0x28, 0x0C};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t.p().screen.video.paletteRegister(i), expected[i]) << i;
  EXPECT_EQ(t.p().screen.video.border(), 0);
}

TEST_F(Palette, DacPathChangesOnlyDacEntriesAtTheNextRetrace) {
  setStartPalette(p.screen);
  p.header().setPaletteIsDac(1);
  p.header().setFrameDelay(0);
  // Moving the clock off zero puts the call between two retraces, so the expected 14,285
  // microseconds is the next retrace and not a full period added to 100.
  t.host.sleepUntilMicros(100);
  applyPaletteRecord(p.player, 2);
  EXPECT_EQ(p.screen.video.dacEntry(5), (std::array<uint8_t, 3>{5, 10, 15}));
  // The record holds 0x15 for this register; it stays at 5, since the DAC path leaves the
  // registers alone.
  EXPECT_EQ(p.screen.video.paletteRegister(5), 5);
  EXPECT_EQ(p.screen.video.border(), 0);
  EXPECT_EQ(p.screen.palette.paletteShadow[16], 0x2A);
  EXPECT_EQ(p.screen.palette.dacShadow[3 * 5 + 1], 10);
  EXPECT_EQ(p.now(), 1000000u / 70);  // waited for the retrace, then no frame delay
  EXPECT_EQ(p.stats.counts.paletteChanges, 1u);
}

TEST_F(Palette, EgaPathSetsRegistersButNeverTheBorder) {
  p.header().setPaletteIsDac(0);
  p.header().setFrameDelay(0);
  p.screen.video.setBorder(3);
  const std::array<uint8_t, 3> dacBefore = p.screen.video.dacEntry(1);
  applyPaletteRecord(p.player, 2);
  EXPECT_EQ(p.screen.video.paletteRegister(7), 0x17);
  EXPECT_EQ(p.screen.video.border(), 3);
  EXPECT_EQ(p.screen.palette.paletteShadow[16], 0x2A);
  EXPECT_EQ(p.screen.palette.paletteShadow[19], 0) << "only the 17 EGA bytes are copied";
  EXPECT_EQ(p.screen.video.dacEntry(1), dacBefore);
  // This path does not wait for a retrace, so with a frame delay of 0 the clock does not move.
  EXPECT_EQ(p.now(), 0u);
}

// A delay of 10 means one BIOS tick whatever the loop count, while 9 and 11 are worked out from
// loop count and calibration. With a loop count of 1, a delay of 9 takes no time.
TEST_F(Palette, FrameDelayRule) {
  p.header().setPaletteIsDac(0);
  struct Case {
    uint8_t delay;
    uint16_t loops;
    uint64_t expected;
  };
  const Case cases[] = {
      {0, 220, 0},
      {9, 220, 0},  // filled in below from delayUnitsMicros
      {11, 220, 0},
      {10, 220, microsOfBiosTick(1)},
      {10, 1, microsOfBiosTick(1)},  // the one-tick case still waits for the tick
      {9, 1, 0},
  };
  for (Case c : cases) {
    // A fresh projector per case starts its clock at zero, so now() is the delay alone. The
    // calibration has to be copied over because SetUp prepared only p.
    testing::TestProjector fresh;
    Projector& q = fresh.p();
    q.pacer.delays = p.pacer.delays;
    writePaletteSequence(q);
    q.header().setPaletteIsDac(0);
    q.header().setDelayLoopCount(c.loops);
    q.header().setFrameDelay(c.delay);
    if ((c.delay == 9 || c.delay == 11) && c.loops != 1)
      c.expected = delayUnitsMicros(q.pacer.delays, q.header().delayLoopCount(), c.delay);
    applyPaletteRecord(q.player, 2);
    EXPECT_EQ(q.now(), c.expected) << "delay " << int(c.delay) << " loops " << c.loops;
  }
  EXPECT_GT(delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 11),
            delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 9));
}

TEST_F(Palette, MissingOrTruncatedRecordsChangeNothing) {
  setStartPalette(p.screen);
  p.header().setPaletteIsDac(1);
  applyPaletteRecord(p.player, 3);  // past the chain's end
  applyPaletteRecord(p.player, 0);
  // Leaves 40 of the record's 81 bytes inside the extent. The whole record is then refused, not
  // just its missing tail.
  p.header().bank().setExtent(kRecordsStart + 20 + 40);  // record 2 cut short
  applyPaletteRecord(p.player, 2);
  EXPECT_EQ(p.screen.video.dacEntry(5), (std::array<uint8_t, 3>{63, 31, 0}));
  EXPECT_EQ(p.stats.counts.paletteChanges, 0u);
  EXPECT_EQ(p.now(), 0u);
}

}  // namespace
}  // namespace projector
