/*
 * Checks how a show script is walked and run, record by record. Script builds the bytes, load()
 * puts them at the start of the script area, and runShowScript is then judged by its record count,
 * clock, speed setting and record numbers. Running starts at record 2, which is why the scripts
 * carry a filler record in front. load() doesn't reset the interpreter state, so a test that runs
 * twice on one projector clears it in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/run_end.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "support/test_projector.h"

namespace projector {
namespace {

struct Script {
  std::vector<uint8_t> bytes;
  // The length word comes first, low byte first, and counts itself and the opcode: a record
  // without arguments is 3 bytes, a goto 6. These sizes give the offsets 0, 3, 9 and 15 expected
  // from findRecord.
  Script& record(uint8_t code, std::vector<uint8_t> args = {}) {
    const std::size_t length = 3 + args.size();
    bytes.push_back(static_cast<uint8_t>(length));
    bytes.push_back(static_cast<uint8_t>(length >> 8));
    bytes.push_back(code);
    bytes.insert(bytes.end(), args.begin(), args.end());
    return *this;
  }
  Script& nop() { return record(opcode::kNop); }
  Script& end() { return record(opcode::kEndAlt); }
  Script& go(uint16_t n) { return record(opcode::kGoto, {0, uint8_t(n & 0xFF), uint8_t(n >> 8)}); }
};

struct Interpreter : ::testing::Test {
  testing::TestProjector t;
  Projector& p = t.p();
  void load(const Script& s) {
    // Without the fill, the tail of a longer earlier script would stay behind the new one and be
    // walked as records.
    p.scriptArea.fill(0);
    std::copy(s.bytes.begin(), s.bytes.end(), p.scriptArea.begin());
    p.pacer.delays.normalSpeed = 220;
    p.pacer.delays.speedSetting = 1;  // accelerated, so that a reset shows
  }
};

TEST_F(Interpreter, FindRecordWalksTheLengthWords) {
  load(Script().nop().go(7).record(opcode::kLoad, {2, 'A', 'B'}).end());
  EXPECT_EQ(findRecord(p, 1), 0);
  EXPECT_EQ(findRecord(p, 2), 3);
  EXPECT_EQ(findRecord(p, 3), 9);
  EXPECT_EQ(findRecord(p, 4), 15);
  EXPECT_EQ(findRecord(p, 5), std::nullopt);  // the zero padding has no records
  EXPECT_EQ(findRecord(p, 0), std::nullopt);
  // A record that runs past the end of the area is not found.
  p.scriptArea.fill(0);
  p.scriptArea[0] = 3;
  p.scriptArea[3] = 0xFF;
  p.scriptArea[4] = 0xFF;
  EXPECT_EQ(findRecord(p, 1), 0);
  EXPECT_EQ(findRecord(p, 2), std::nullopt);
}

TEST_F(Interpreter, AnEndRecordFirstEndsAtOnce) {
  load(Script().nop().end().nop());
  runShowScript(p);
  EXPECT_EQ(p.stats.counts.records, 0u);
  EXPECT_EQ(p.now(), 0u);
  EXPECT_EQ(p.interpreter.currentRecord, 2);
  load(Script().nop().record(opcode::kEnd));
  p.interpreter = {};
  runShowScript(p);
  EXPECT_EQ(p.stats.counts.records, 0u);
}

TEST_F(Interpreter, EveryRecordCostsItsWorkAndCounts) {
  // Three of the five records count: record 1 is not run, and the end record adds neither to the
  // count nor to the clock.
  load(Script().nop().nop().nop().nop().end());
  runShowScript(p);
  EXPECT_EQ(p.stats.counts.records, 3u);
  EXPECT_EQ(p.now(), 3 * kRecordCostMicros);
  EXPECT_EQ(p.pacer.delays.speedSetting, 1) << "no backward jump happened";
}

TEST_F(Interpreter, ABackwardJumpResetsTheAcceleratorAndEndsAOnceOnlyShow) {
  // 2 -> 3 -> 5 -> 6 -> 4 (backward) -> END
  const Script s = Script().end().nop().go(5).end().nop().go(4);
  load(s);
  runShowScript(p);
  EXPECT_EQ(p.pacer.delays.speedSetting, 220);
  EXPECT_EQ(p.interpreter.currentRecord, 4);
  EXPECT_EQ(p.stats.counts.records, 4u);

  testing::TestProjector once;
  Projector& q = once.p();
  std::copy(s.bytes.begin(), s.bytes.end(), q.scriptArea.begin());
  q.options.oneTimeExecution = true;
  runShowScript(q);
  // In a once-only show the backward goto itself still runs and counts, but its target doesn't:
  // record 6 stays current with 4 as next.
  EXPECT_EQ(q.interpreter.currentRecord, 6);
  EXPECT_EQ(q.interpreter.nextRecord, 4);
  EXPECT_EQ(q.stats.counts.records, 4u);
}

TEST_F(Interpreter, AJumpToRecordOneEndsAOnceOnlyShow) {
  load(Script().nop().go(1));
  p.options.oneTimeExecution = true;
  runShowScript(p);
  EXPECT_EQ(p.stats.counts.records, 1u);
}

TEST_F(Interpreter, AGotoToItselfLoopsWithoutResettingTheAccelerator) {
  HeadlessSettings settings;
  // The goto to itself isn't a backward jump, so even a once-only show goes on. The tick limit is
  // what ends it, by throwing QuitRequest, after roughly 54900 / 50 = 1098 records.
  settings.maxTicks = 1;
  testing::TestProjector limited(settings);
  Projector& q = limited.p();
  const Script s = Script().nop().go(2);
  std::copy(s.bytes.begin(), s.bytes.end(), q.scriptArea.begin());
  q.options.oneTimeExecution = true;
  q.pacer.delays.normalSpeed = 220;
  q.pacer.delays.speedSetting = 1;
  EXPECT_THROW(runShowScript(q), QuitRequest);
  EXPECT_EQ(q.pacer.delays.speedSetting, 1);
  EXPECT_GT(q.stats.counts.records, 1000u);  // 1 tick = 54.9 ms of 50 us records
}

TEST_F(Interpreter, BrokenScriptsEndCleanly) {
  // Record 0 and a jump past the last record end the show after the jump.
  for (const Script& s : {Script().nop().go(0), Script().nop().go(500)}) {
    testing::TestProjector fresh;
    Projector& q = fresh.p();
    std::copy(s.bytes.begin(), s.bytes.end(), q.scriptArea.begin());
    runShowScript(q);
    EXPECT_EQ(q.stats.counts.records, 1u);
  }
  // A length word below 3, or one that runs past the area, ends the walk.
  for (uint8_t highByte : {uint8_t{0x00}, uint8_t{0xFF}}) {
    Script broken = Script().nop().nop();
    // Bytes 3 and 4 are the length word of record 2, since record 1 takes 3 bytes. It becomes 2 or
    // 0xFFFF, and the run ends with no record counted.
    broken.bytes[3] = highByte == 0 ? 2 : 0xFF;
    broken.bytes[4] = highByte;
    load(broken);
    p.stats.counts.records = 0;
    p.interpreter = {};
    runShowScript(p);
    EXPECT_EQ(p.stats.counts.records, 0u);
  }
}

TEST_F(Interpreter, AnUnknownOpcodeDoesNothingButKeySettingsAreStillMirrored) {
  load(Script().nop().record(0x42, {1, 2, 3}).end());
  p.keys.scriptKeysOn = true;
  p.keys.scriptExitKeyQuits = false;
  // Both header flags start opposite to the key settings, so the run has to copy them.
  p.header().setInterruptListOn(0);
  p.header().setLeaveKeyExits(1);
  runShowScript(p);
  EXPECT_EQ(p.stats.counts.records, 1u);
  EXPECT_EQ(p.header().interruptListOn(), 1);
  EXPECT_EQ(p.header().leaveKeyExits(), 0);
}

}  // namespace
}  // namespace projector
