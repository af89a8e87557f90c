/*
 * Checks the script commands for keys, conditions and speed. ScriptAssembler writes the records;
 * runRecords executes them whole, while some tests call a command directly with its arguments to
 * watch the next record number. Key commands change the settings in p.keys and mirror them in the
 * sequence header, so tests look at both. Jumps are seen as a next record of 40 in place of the 2
 * set beforehand, and refusals as a message number caught by messageOf.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "authoring/script_assembler.h"
#include "interaction/message_band.h"
#include "script/run_records.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::messageOf;
using testing::runRecords;
using testing::TestProjector;

// Copies the list up to and including its end mark, so an empty list comes back as one 0xFF and
// not as an empty vector.
std::vector<uint8_t> listOf(const Projector& p) {
  std::vector<uint8_t> out;
  for (const uint8_t b : p.keys.enabledKeys) {
    out.push_back(b);
    if (b == ScriptKeySettings::kEnd) break;
  }
  return out;
}

struct ListCase {
  const char* name;
  std::function<void(ScriptAssembler&)> script;
  std::vector<uint8_t> expected;
};

TEST(EnableDisable, KeepOrderAndTheEveryKeyMark) {
  // Enabling 0xFF throws the list away and stores 0xFE, as 0xFF itself marks the end; keys enabled
  // later are still added behind it. Disabling one of those leaves the 0xFE in place, and
  // disabling 0xFF empties the list. The first expected byte is also compared with the header, so
  // no expected list may be empty.
  const ListCase cases[] = {
      {"empty at start", [](ScriptAssembler& s) { s.nop(); }, {0xFF}},
      {"every key, then 5", [](ScriptAssembler& s) { s.enable(0xFF).enable(5); }, {0xFE, 5, 0xFF}},
      {"disabling 5 keeps every key",
       [](ScriptAssembler& s) { s.enable(0xFF).enable(5).disable(5); },
       {0xFE, 0xFF}},
      {"enabled twice", [](ScriptAssembler& s) { s.enable(5).enable(5); }, {5, 0xFF}},
      {"disabling a key not listed", [](ScriptAssembler& s) { s.enable(5).disable(7); }, {5, 0xFF}},
      {"order is kept when one goes",
       [](ScriptAssembler& s) { s.enable(3).enable(4).enable(5).disable(4); },
       {3, 5, 0xFF}},
      {"0x80 and 0 are keys",
       [](ScriptAssembler& s) { s.enable(0x80).enable(0); },
       {0x80, 0, 0xFF}},
      {"only the low byte counts", [](ScriptAssembler& s) { s.enable(0x0105); }, {5, 0xFF}},
      {"disable 0xFF empties",
       [](ScriptAssembler& s) { s.enable(3).enable(0xFF).disable(0xFF); },
       {0xFF}},
      {"enable 0xFF replaces the list",
       [](ScriptAssembler& s) { s.enable(3).enable(0xFF); },
       {0xFE, 0xFF}},
  };
  for (const ListCase& c : cases) {
    TestProjector t;
    ScriptAssembler s;
    c.script(s);
    runRecords(t.p(), s.bytes());
    EXPECT_EQ(listOf(t.p()), c.expected) << c.name;
    EXPECT_EQ(t.p().header().interruptListFirst(), c.expected[0]) << c.name;
  }
}

TEST(EnableDisable, EveryAcceptedCodeFitsTheList) {
  for (const bool everyKeyFirst : {false, true}) {
    TestProjector t;
    ScriptAssembler s;
    if (everyKeyFirst) s.enable(0xFF);
    // Codes 0 to 0x80 are 129 keys, and the end mark makes 130 bytes. With the every-key mark in
    // front, the check is that the list still fits its capacity.
    for (uint16_t k = 0; k <= 0x80; ++k) s.enable(k);
    runRecords(t.p(), s.bytes());
    const std::vector<uint8_t> list = listOf(t.p());
    EXPECT_EQ(list.back(), 0xFF);
    EXPECT_LE(list.size(), ScriptKeySettings::kCapacity);
    if (!everyKeyFirst) {
      ASSERT_EQ(list.size(), 130u);
      for (uint8_t k = 0; k <= 0x80; ++k) EXPECT_EQ(list[k], k);
    } else {
      EXPECT_EQ(list[0], 0xFE);
    }
  }
}

TEST(EnableDisable, RefuseCodesAbove0x80) {
  struct Case {
    uint16_t key;
    bool enable;
    std::optional<int> message;
  };
  // 0x80 is the highest key accepted; above it, enabling gives message 34 and disabling 35. 0x1FF
  // passes because its low byte is 0xFF, the code that empties the list.
  const Case cases[] = {{0x80, true, std::nullopt}, {0x81, true, 34},
                        {0xFE, true, 34},           {0x81, false, 35},
                        {0xFE, false, 35},          {0x1FF, false, std::nullopt}};
  for (const Case& c : cases) {
    TestProjector t;
    ScriptAssembler s;
    if (c.enable)
      s.enable(c.key);
    else
      s.disable(c.key);
    EXPECT_EQ(messageOf(t.p(), [&] { runRecords(t.p(), s.bytes()); }), c.message)
        << std::hex << c.key << " enable " << c.enable;
  }
}

TEST(KeyCommands, KeyOnAndKeyOffEmptyTheQueueAndClearTheKeyBytes) {
  for (const bool on : {true, false}) {
    TestProjector t;
    Projector& p = t.p();
    p.keyQueue.push(0x1E);
    p.header().setLastKey(0x1E);
    p.header().setEventCode(7);
    // Starting from the opposite state makes sure that the command itself sets the flag.
    p.keys.scriptKeysOn = !on;
    ScriptAssembler s;
    if (on)
      s.keyOn();
    else
      s.keyOff();
    runRecords(p, s.bytes());
    EXPECT_EQ(p.keys.scriptKeysOn, on);
    EXPECT_EQ(p.header().interruptListOn(), on ? 1 : 0);
    EXPECT_TRUE(p.keyQueue.empty());
    EXPECT_EQ(p.header().lastKey(), 0);
    EXPECT_EQ(p.header().eventCode(), 0);
  }
}

TEST(KeyCommands, ExitKeyAndQuitFlagsReachTheHeaderAtOnce) {
  TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  // These commands take no arguments and are called directly, without runRecords, so the header
  // values checked after each call can only come from the command itself. They are switched off
  // first and then on, to see both directions.
  const RecordArgs none{std::span<const uint8_t>()};
  commandExitKeyOff(p, none);
  EXPECT_FALSE(p.keys.scriptExitKeyActive);
  EXPECT_EQ(h.leaveKeyStops(), 0);
  commandQuitOff(p, none);
  EXPECT_FALSE(p.keys.scriptExitKeyQuits);
  EXPECT_EQ(h.leaveKeyExits(), 0);
  commandExitKeyOn(p, none);
  commandQuitOn(p, none);
  EXPECT_TRUE(p.keys.scriptExitKeyActive);
  EXPECT_TRUE(p.keys.scriptExitKeyQuits);
  EXPECT_EQ(h.leaveKeyStops(), 1);
  EXPECT_EQ(h.leaveKeyExits(), 1);
}

struct OnKeyCase {
  const char* name;
  bool pending;
  uint8_t listOn;
  uint8_t exitKeyStops;
  bool eventKind;  // compare with eventCode instead of lastKey
  uint8_t key;
  uint8_t lastKey;
  uint8_t eventCode;
  bool jumps;
};

TEST(OnKey, JumpsOnAPendingMatchingEvent) {
  // A jump needs a pending event and at least one of listOn and exitKeyStops; then the key has to
  // match, where 0xFF stands for any last key. Event records compare with the event code instead,
  // so 0 matches a cleared code even while the last key is 0x1E. A jump uses up the event: pending
  // flag, last key and event code are cleared. Without a jump they stay as they were.
  const OnKeyCase cases[] = {
      {"any key", true, 0, 1, false, 0xFF, 0x01, 0, true},
      {"the last key", true, 1, 0, false, 0x1E, 0x1E, 0, true},
      {"another key", true, 1, 1, false, 0x1F, 0x1E, 0, false},
      {"nothing pending", false, 1, 1, false, 0x1E, 0x1E, 0, false},
      {"keys off and exit key inactive", true, 0, 0, false, 0xFF, 0x01, 0, false},
      {"event code", true, 1, 1, true, 7, 0, 7, true},
      {"event code 0 matches a cleared code", true, 1, 1, true, 0, 0x1E, 0, true},
      {"event code differs", true, 1, 1, true, 7, 7, 0, false},
  };
  for (const OnKeyCase& c : cases) {
    TestProjector t;
    Projector& p = t.p();
    p.keys.keyEventPending = c.pending;
    SequenceHeader h = p.header();
    h.setInterruptListOn(c.listOn);
    h.setLeaveKeyStops(c.exitKeyStops);
    h.setLastKey(c.lastKey);
    h.setEventCode(c.eventCode);
    p.interpreter.nextRecord = 2;
    ScriptAssembler s;
    if (c.eventKind)
      s.onEvent(c.key, 40);
    else
      s.onKey(c.key, 40);
    const std::vector<uint8_t> bytes = s.bytes();
    // The command expects arguments only, so the length word and the opcode, 3 bytes together, are
    // skipped.
    commandOnKey(p, RecordArgs(std::span<const uint8_t>(bytes).subspan(3)));
    EXPECT_EQ(p.interpreter.nextRecord, c.jumps ? 40 : 2) << c.name;
    EXPECT_EQ(p.keys.keyEventPending, c.pending && !c.jumps) << c.name;
    EXPECT_EQ(h.lastKey(), c.jumps ? 0 : c.lastKey) << c.name;
    EXPECT_EQ(h.eventCode(), c.jumps ? 0 : c.eventCode) << c.name;
  }
}

// Runs one IF record with variables 1 = a and 2 = b; the jump target is 40.
struct IfOutcome {
  bool jumped;
  std::optional<int> message;
};
// The record written by the callback has to name 40 as its target, or a jump would not be
// recognised. A refused record leaves the next record at 2 and puts its number in message.
IfOutcome runIf(uint16_t a, uint16_t b, const std::function<void(ScriptAssembler&)>& write) {
  TestProjector t;
  Projector& p = t.p();
  p.variables.setNumber(1, a);
  p.variables.setNumber(2, b);
  p.interpreter.nextRecord = 2;
  ScriptAssembler s;
  write(s);
  const std::vector<uint8_t> bytes = s.bytes();
  const std::optional<int> message =
      messageOf(p, [&] { commandIf(p, RecordArgs(std::span<const uint8_t>(bytes).subspan(3))); });
  return {p.interpreter.nextRecord == 40, message};
}

TEST(If, ComparesUnsigned16BitNumbers) {
  struct Case {
    Cmp cmp;
    uint16_t a;
    uint16_t b;
    bool holds;
  };
  const Case cases[] = {
      {Cmp::Eq, 0, 0, true},  {Cmp::Eq, 1, 2, false}, {Cmp::Le, 5, 5, true},
      {Cmp::Le, 6, 5, false}, {Cmp::Lt, 5, 5, false}, {Cmp::Lt, 4, 5, true},
      {Cmp::Ge, 5, 5, true},  {Cmp::Ge, 4, 5, false}, {Cmp::Gt, 0xFFFF, 1, true},
      {Cmp::Gt, 5, 5, false}, {Cmp::Ne, 5, 5, false}, {Cmp::Ne, 0, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    // Variable 2 is 0 here, so the right-hand number has to come from the record. The second run
    // takes the same number from variable 2. With 0xFFFF > 1 the comparison must be unsigned, as a
    // signed one would see -1.
    const IfOutcome literal =
        runIf(c.a, 0, [&](ScriptAssembler& s) { s.ifVar(1, c.cmp, c.b, 40); });
    const IfOutcome variable =
        runIf(c.a, c.b, [&](ScriptAssembler& s) { s.ifVars(1, c.cmp, 2, 40); });
    EXPECT_EQ(literal.jumped, c.holds) << int(c.cmp) << " " << c.a << " " << c.b;
    EXPECT_EQ(variable.jumped, c.holds) << int(c.cmp) << " " << c.a << " " << c.b;
    EXPECT_FALSE(literal.message);
  }
}

TEST(If, RefusesBadComparisonsAndVariables) {
  const std::pair<const char*, std::function<void(ScriptAssembler&)>> cases[] = {
      {"comparison 0x25", [](ScriptAssembler& s) { s.ifVar(1, static_cast<Cmp>(0x25), 0, 40); }},
      {"comparison 0x1E", [](ScriptAssembler& s) { s.ifVar(1, static_cast<Cmp>(0x1E), 0, 40); }},
      {"variable 0", [](ScriptAssembler& s) { s.ifVar(0, Cmp::Eq, 0, 40); }},
      {"variable 35", [](ScriptAssembler& s) { s.ifVar(35, Cmp::Eq, 0, 40); }},
      {"second variable 0", [](ScriptAssembler& s) { s.ifVars(1, Cmp::Eq, 0, 40); }},
      {"second variable 200", [](ScriptAssembler& s) { s.ifVars(1, Cmp::Eq, 200, 40); }},
  };
  const int expected[] = {28,
                          28,
                          own_message::kNoSuchIfVariable,
                          own_message::kNoSuchIfVariable,
                          own_message::kNoSuchIfVariable,
                          own_message::kNoSuchIfVariable};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Both variables are 0 and the tests compare with 0, so a bad variable number that slipped
    // through as equal would jump and be noticed.
    const IfOutcome out = runIf(0, 0, cases[i].second);
    EXPECT_EQ(out.message, expected[i]) << cases[i].first;
    EXPECT_FALSE(out.jumped) << cases[i].first;
  }
  // Variable 34 is the highest number accepted; it starts at 0, so the comparison holds.
  EXPECT_TRUE(runIf(0, 0, [](ScriptAssembler& s) { s.ifVar(34, Cmp::Eq, 0, 40); }).jumped);
}

TEST(If, ReadsVariablesAsNumbersWhateverTheyHold) {
  TestProjector t;
  Projector& p = t.p();
  ScriptAssembler s;
  s.let(3, ScriptAssembler::string("AB"));  // bytes 1 and 2 hold 'A', 'B'
  s.ifVar(3, Cmp::Eq, 'A' | ('B' << 8), 40);
  const std::vector<uint8_t> bytes = s.bytes();
  // bytes[0] is the low byte of the first record's length, enough for a record this short, and
  // splits the LET from the IF. LET runs whole; IF is called directly, past its own 3 leading
  // bytes. The text then reads as the number 0x4241, low byte first.
  runRecords(p, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes[0]));
  commandIf(p, RecordArgs(std::span<const uint8_t>(bytes).subspan(bytes[0] + 3u)));
  EXPECT_EQ(p.interpreter.nextRecord, 40);
}

TEST(Speed, OnlyValueOneSwitchesTheAcceleratorOff) {
  // The low byte decides: 0x101 restores the normal speed of 220 just as 1 does, while 0, 2 and 3
  // leave the setting at 1.
  for (const int value : {0, 1, 2, 3, 0x101}) {
    TestProjector t;
    t.p().pacer.delays.normalSpeed = 220;
    t.p().pacer.delays.speedSetting = 1;
    runRecords(t.p(), ScriptAssembler().speed(static_cast<uint16_t>(value)).bytes());
    EXPECT_EQ(t.p().pacer.delays.speedSetting, (value & 0xFF) == 1 ? 220 : 1) << value;
  }
}

}  // namespace
}  // namespace projector
