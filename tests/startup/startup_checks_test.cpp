/*
 * Runs the program's entry on a fake machine and checks the exit codes, the console text and the
 * state left behind. The early tests make one or more startup checks fail and show which code
 * wins; the later ones let the show run with the built-in script, a script made from a play name,
 * or script bytes given directly. The fake host's fields must be set before the run, since the
 * checks ask for them during it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "startup/built_in_block.h"
#include "startup/entry.h"
#include "startup/startup_checks.h"
#include "support/fake_machine.h"

namespace projector {
namespace {

using testing::FakeRun;

// Copies the built-in block and flips bits in one byte of its script, enough for the integrity
// check to fail. The copy leaves the shared block intact for the other tests.
std::vector<uint8_t> damagedBlock() {
  const auto block = builtInDataBlock();
  std::vector<uint8_t> copy(block.begin(), block.end());
  copy[built_in::kScriptOffset + 40] ^= 0x5A;
  return copy;
}

// Runs with an empty ShowSetup, so the script comes from the block. The block defaults to the
// undamaged built-in one.
int run(FakeRun& r, std::string_view tail, std::span<const uint8_t> block = builtInDataBlock()) {
  return runProjectorWithBlock(r.p(), tail, {}, block);
}

TEST(StartupChecks, DamagedBlockOnDriveCEndsWith255) {
  FakeRun r;
  const std::vector<uint8_t> damaged = damagedBlock();
  EXPECT_EQ(run(r, "", damaged), 255);
  EXPECT_EQ(r.host.console, "\r\nEXE file corrupted\r\n");
  EXPECT_EQ(r.host.currentVideoMode(), 3) << "the screen must not have been touched";
}

// Several checks can fail at once, but one code and one message come out. The floppy code 250 wins
// over both the version and the integrity code, and the version code 254 wins over the integrity
// code 255.
TEST(StartupChecks, FloppyAndVersionCodesReplaceTheIntegrityCode) {
  const std::vector<uint8_t> damaged = damagedBlock();
  {
    FakeRun r;
    r.host.drive = 0;  // A:
    EXPECT_EQ(run(r, "H=1", damaged), 250);
    EXPECT_EQ(r.host.console, "\r\nDemo must be run from a hard disk\r\n");
  }
  {
    FakeRun r;
    r.host.drive = 1;
    r.host.dosMajor = 0;  // the version is not asked on a floppy
    EXPECT_EQ(run(r, "H=1"), 250);
  }
  {
    FakeRun r;
    r.host.dosMajor = 0;
    EXPECT_EQ(run(r, "", damaged), 254);
    EXPECT_EQ(r.host.console, "\r\nDemo requires DOS 2.0 or higher\r\n");
  }
  {
    FakeRun r;
    r.host.drive = 0;  // a floppy is fine without H=1
    EXPECT_EQ(run(r, "R=1 --not-a-switch"), 0);
    // The current drive, 0 here, supplies the letter at the front of the file name.
    EXPECT_EQ(r.p().fileName.bytes[0], 'A');
  }
}

// For VGA only a display combination of 7 or 8 with its flag set will do, and the EGA answer
// cannot rescue it. For EGA the EGA answer decides when the combination's flag is false: 3 passes,
// 2 gives 251, and a false flag there gives 252.
TEST(StartupChecks, DisplayCodesOfBothKinds) {
  struct Case {
    DisplayKind kind;
    DisplayCombination combination;
    EgaInformation ega;
    uint8_t code;
  };
  const Case cases[] = {
      {DisplayKind::Vga, {true, 8}, {}, 0},
      {DisplayKind::Vga, {true, 7}, {}, 0},
      {DisplayKind::Vga, {true, 4}, {}, 253},
      {DisplayKind::Vga, {false, 8}, {true, 3}, 253},
      {DisplayKind::Ega, {true, 4}, {}, 0},
      {DisplayKind::Ega, {true, 5}, {}, 0},
      {DisplayKind::Ega, {true, 7}, {}, 0},
      {DisplayKind::Ega, {true, 8}, {}, 0},
      {DisplayKind::Ega, {true, 2}, {true, 3}, 252},
      {DisplayKind::Ega, {false, 0}, {false, 3}, 252},
      {DisplayKind::Ega, {false, 0}, {true, 3}, 0},
      {DisplayKind::Ega, {false, 0}, {true, 2}, 251},
  };
  for (const Case& c : cases) {
    FakeRun r(c.kind);
    r.host.combination = c.combination;
    r.host.ega = c.ega;
    EXPECT_EQ(displayCheckCode(c.kind, r.host), c.code)
        << "kind " << int(c.kind) << " display " << int(c.combination.activeDisplay);
  }
  // The same refusals through the whole entry, to tie each code to its console message.
  FakeRun r(DisplayKind::Ega);
  r.host.combination = {false, 0};
  r.host.ega = {true, 1};
  EXPECT_EQ(run(r, ""), 251);
  EXPECT_EQ(r.host.console, "\r\nInsufficient memory of EGA card\r\n");
  FakeRun v;
  v.host.combination = {true, 4};
  EXPECT_EQ(run(v, ""), 253);
  EXPECT_EQ(v.host.console, "\r\nDemo requires VGA graphics\r\n");
}

// The floppy, the display and the block would each fail here, yet V=1 returns 0 after printing the
// report and nothing else.
TEST(Entry, ReportComesBeforeEveryCheck) {
  FakeRun r;
  r.host.drive = 0;
  r.host.combination = {false, 0};
  const std::vector<uint8_t> damaged = damagedBlock();
  EXPECT_EQ(run(r, "V=1 T=50 H=1", damaged), 0);
  EXPECT_EQ(r.host.console, settingsReport(scanOptions("V=1 T=50 H=1")));
  EXPECT_EQ(r.host.currentVideoMode(), 3);
}

TEST(Entry, ARunSetsGraphicsAndEndsInTextModeWithNumLockOff) {
  FakeRun r(DisplayKind::Ega);
  EXPECT_EQ(run(r, "R=1"), 0);
  EXPECT_EQ(r.host.console, "");
  EXPECT_EQ(r.host.currentVideoMode(), 3);
  EXPECT_FALSE(r.host.numLock());
  // The band is centred on the 350 EGA rows: (350 - 16) / 2 = 167.
  EXPECT_EQ(r.p().screen.messageBandTop, 167);
  EXPECT_EQ(r.p().screen.messageBandHeight, 16);
  EXPECT_EQ(r.p().pacer.delays.calibratedCount, 3535);
  EXPECT_EQ(r.p().header().frameCount(), 0);  // the empty sequence state
}

// Each record starts with its 16-bit length, low byte first, which counts the length itself. The
// LOAD record is 13 bytes: two for the length, the code 0x03, the name length 9 and nine
// characters. The four records add up to 3 + 13 + 3 + 3 = 22 bytes.
TEST(Entry, PlayOptionMakesAScriptOfItsOwn) {
  FakeRun r;
  ShowSetup setup;
  setup.playName = "INTRO.SEQ";
  r.files.files["C:INTRO.SEQ"] = testing::emptySequenceFile();
  EXPECT_EQ(runProjector(r.p(), "", setup), 0);
  const ScriptArea& a = r.p().scriptArea;
  const std::vector<uint8_t> expected = {3,   0,   0x10, 13,  0,   0x03, 9, 'I',  'N', 'T', 'R',
                                         'O', '.', 'S',  'E', 'Q', 3,    0, 0x04, 3,   0,   0xFF};
  EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 22), expected);
  EXPECT_EQ(r.p().interpreter.currentRecord, 4);  // ended on its END record
  EXPECT_EQ(r.p().stats.counts.records, 2u);      // LOAD and PLAY
}

TEST(Entry, ScriptOptionGoesOverTheBuiltInScript) {
  FakeRun r;
  ShowSetup setup;
  setup.scriptBytes = std::vector<uint8_t>{3, 0, 0x10, 3, 0, 0x10, 3, 0, 0x10, 3, 0, 0x00};
  EXPECT_EQ(runProjector(r.p(), "", setup), 0);
  EXPECT_EQ(r.p().stats.counts.records, 2u);  // records 2 and 3; record 4 ends the show
  // The rest of the area keeps the built-in bytes.
  const auto builtIn = builtInScriptArea(builtInDataBlock());
  // Offset 100 lies well beyond the 12 bytes supplied.
  EXPECT_EQ(r.p().scriptArea[100], builtIn[100]);
}

TEST(Entry, HostQuitEndsThroughTheExitPath) {
  HeadlessSettings settings;
  settings.maxTicks = 3;
  FakeRun r(DisplayKind::Vga, settings);
  // Without CRED.SEQ the built-in show stops at "FILE NOT FOUND!" and the host, with no key
  // to give, ends the run from the key wait.
  EXPECT_EQ(run(r, ""), 0);
  EXPECT_EQ(r.host.currentVideoMode(), 3);
  EXPECT_FALSE(r.host.numLock());
  EXPECT_EQ(r.p().stats.message, 1);
}

}  // namespace
}  // namespace projector
