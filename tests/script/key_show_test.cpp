// Whole headless runs of show scripts with scripted keys: the keyboard check, the key and
// branch commands and the variables working together through the interpreter and the player.

#include <gtest/gtest.h>

#include "authoring/script_assembler.h"
#include "authoring/sequence_builder.h"
#include "interaction/key_names.h"
#include "startup/entry.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using S = ScriptAssembler;
using testing::TestProjector;

// At about 1/20 s a frame the 40 frames take roughly two seconds, so keys scripted at 200 to 400
// ms land inside the play.
constexpr uint16_t kFrames = 40;
constexpr uint8_t kFrameDelay = 250;  // about 1/20 s a frame at the calibrated speed
// The first number is the code that enable and onKey are given in the scripts below, so 0x1E there
// means this key.
constexpr KeyPress kLetterA{0x1E, 'a'};
constexpr KeyPress kLetterP{0x19, 'p'};

// A sequence of kFrames picture frames, each followed by a delay.
std::vector<uint8_t> framesSequence() {
  // One picture serves all the frames, so the frames differ in a single argument, which runs from
  // 0 to 312.
  authoring::SequenceBuilder b;
  const uint16_t picture = b.addPlanarPicture(authoring::IndexedPicture(2, 8, 3));
  for (uint16_t i = 0; i < kFrames; ++i)
    b.addPicture(frame_kind::kPicture, picture, static_cast<uint16_t>(8 * i), 100, kFrameDelay);
  return b.build();
}

// Scripted keys are timed in microseconds of virtual time: at(300, key) becomes 300000.
TimedKey at(uint64_t ms, KeyPress key) {
  return {ms * 1000, key};
}

// One headless run with its own projector, files and keys. The keys have to be known at
// construction because the projector takes them from its settings, and a test that compares two
// runs builds two of these.
struct Show {
  explicit Show(std::vector<TimedKey> keys) : t(settings(std::move(keys))) {
    // The scripts load plain FRAMES.SEQ. A name without a drive is looked up on C: until some name
    // gives another drive, so the file has to be stored under C:.
    t.files.files["C:FRAMES.SEQ"] = framesSequence();
  }
  // Static because it runs in the constructor's initializer list, before t exists.
  static HeadlessSettings settings(std::vector<TimedKey> keys) {
    HeadlessSettings s;
    s.keys = std::move(keys);
    return s;
  }
  // Runs the script from record 2, as the interpreter starts; record 1 is a NOP.
  int run(S& script, std::string_view tail = "") {
    ShowSetup setup;
    setup.scriptBytes = script.bytes();
    return runProjector(t.p(), tail, setup);
  }
  Projector& p() { return t.p(); }
  // Gives 0 when the play was never recorded, so a show that ended early fails a check instead of
  // reading past the list.
  uint32_t framesPlayed(std::size_t play = 0) {
    return play < p().stats.plays.size() ? p().stats.plays[play].frames : 0;
  }
  TestProjector t;
};

// Variable 1 starts as 0 and becomes 1 only if the show goes on after the play, which lets a test
// tell a stopped play from a stopped show.
S playThenMark() {
  S s;
  s.nop().load("FRAMES.SEQ").play().let(1, S::number(1)).end();
  return s;
}

TEST(KeyShow, BreakKeysEndTheShowDuringAPlayWithStatusZero) {
  for (const KeyPress key : {key::kEscape, key::kCtrlC, key::kCtrlBreak}) {
    Show show({at(300, key)});
    S s = playThenMark();
    EXPECT_EQ(show.run(s), 0);
    // A missing play also counts as 0 frames, so this check proves that the play had begun when
    // the key came.
    EXPECT_GT(show.framesPlayed(), 0u);
    EXPECT_LT(show.framesPlayed(), kFrames);
    EXPECT_EQ(show.p().variables.number(1), 0);  // the record after the play never ran
  }
}

// The K=0 in the command tail turns the keyboard off. The Escape at 300 ms would otherwise cut the
// play short, as in the test above.
TEST(KeyShow, WithTheKeyboardOffNoKeyActs) {
  Show show({at(300, key::kEscape), at(400, key::kKeypadPlus)});
  S s = playThenMark();
  EXPECT_EQ(show.run(s, "K=0"), 0);
  EXPECT_EQ(show.framesPlayed(), kFrames);
  EXPECT_EQ(show.p().variables.number(1), 1);
}

// With quitting off, Escape ends the play but the records after it still run. Variable 1 ends as 2
// if ONKEY branched and as 1 if it fell through; the first END keeps the fall-through path out of
// the label's records.
TEST(KeyShow, WithQuitOffEscapeStopsThePlayAndOnKeyBranches) {
  Show show({at(300, key::kEscape)});
  S s;
  s.nop().quitOff().load("FRAMES.SEQ").play().onKey(0xFF, "hit").let(1, S::number(1)).end();
  s.label("hit").let(1, S::number(2)).end();
  EXPECT_EQ(show.run(s), 0);
  EXPECT_LT(show.framesPlayed(), kFrames);
  EXPECT_EQ(show.p().variables.number(1), 2);
  // Taking the branch uses up the event, so a later ONKEY or play would not react to the same key
  // again.
  EXPECT_FALSE(show.p().keys.keyEventPending);
}

TEST(KeyShow, WithExitKeyOffEscapeOnlyRaisesAnEventThatOnKeyCannotSee) {
  Show show({at(300, key::kEscape)});
  S s;
  s.nop().exitKeyOff().load("FRAMES.SEQ").play().onKey(0xFF, "hit").let(1, S::number(1)).end();
  s.label("hit").let(1, S::number(2)).end();
  EXPECT_EQ(show.run(s), 0);
  EXPECT_EQ(show.framesPlayed(), kFrames);
  // Neither the key list nor the exit key is active, so ONKEY does not look at the event.
  EXPECT_EQ(show.p().variables.number(1), 1);
  // Nothing consumed the event, so it is still waiting when the show ends.
  EXPECT_TRUE(show.p().keys.keyEventPending);
}

// The two ONKEY records are in this order on purpose: the one for 0x1F must fall through without
// using up the event, or the one for 0x1E could not branch. Variable 1 ends as 3 for a wrong
// match, 1 for none and 2 for the right one.
TEST(KeyShow, KeyOnWithEveryKeyEnabledStopsThePlayAndOnKeyBranchesOnTheKey) {
  Show show({at(300, kLetterA)});
  S s;
  s.nop().keyOn().enable(0xFF).load("FRAMES.SEQ").play();
  s.onKey(0x1F, "other").onKey(0x1E, "letter").let(1, S::number(1)).end();
  s.label("letter").let(1, S::number(2)).end();
  s.label("other").let(1, S::number(3)).end();
  EXPECT_EQ(show.run(s), 0);
  EXPECT_LT(show.framesPlayed(), kFrames);
  EXPECT_EQ(show.p().variables.number(1), 2);
}

TEST(KeyShow, AnEnabledKeyPressedBetweenRecordsStopsTheNextPlayAfterOneFrame) {
  // The key arrives while a loop of records runs (each record costs virtual time).
  Show show({at(150, kLetterA)});
  S s;
  s.nop().keyOn().enable(0x1E);
  // Two records a turn for 2000 turns make 4000 records, enough virtual time for the key at 150 ms
  // to arrive before the play starts.
  s.label("loop").let(1, S::add(1, S::number(1))).ifVar(1, Cmp::Lt, 2000, "loop");
  s.load("FRAMES.SEQ").play().end();
  EXPECT_EQ(show.run(s), 0);
  EXPECT_EQ(show.p().variables.number(1), 2000);
  // The event is already pending when the play starts, and the play notices it after showing its
  // first frame.
  EXPECT_EQ(show.framesPlayed(), 1u);
  EXPECT_TRUE(show.p().keys.keyEventPending);
}

TEST(KeyShow, KeypadPlusSwitchesTheFrameDelaysOff) {
  S s = playThenMark();
  Show plain({});
  EXPECT_EQ(plain.run(s), 0);
  // A key at time 0 is there before the first frame, so not a single delay is counted in this run.
  Show fast({at(0, key::kKeypadPlus)});
  EXPECT_EQ(fast.run(s), 0);
  EXPECT_EQ(plain.framesPlayed(), kFrames);
  EXPECT_EQ(fast.framesPlayed(), kFrames);
  EXPECT_GT(plain.p().pacer.delayCount, 0u);
  EXPECT_EQ(fast.p().pacer.delayCount, 0u);
  // Both runs show all 40 frames, so the earlier end comes from the missing delays and not from
  // skipped frames.
  EXPECT_LT(fast.p().stats.plays[0].endMicros, plain.p().stats.plays[0].endMicros);
}

TEST(KeyShow, ThePauseKeyHoldsTheShowUntilTheNextKey) {
  S s = playThenMark();
  Show plain({});
  EXPECT_EQ(plain.run(s), 0);
  // The pause starts at 200 ms and ends with the Escape at 10 s. That key only ends the pause; if
  // it also acted as a break key, the play would stop short and variable 1 would stay 0.
  Show paused({at(200, kLetterP), at(10000, key::kEscape)});
  EXPECT_EQ(paused.run(s, "W=25"), 0);
  EXPECT_EQ(paused.framesPlayed(), kFrames);  // the Escape that ended the pause was discarded
  EXPECT_EQ(paused.p().variables.number(1), 1);
  const PlayRecord& held = paused.p().stats.plays[0];
  // The play has begun by 200 ms and cannot end before 10 s, so it spans at least 9.8 s.
  EXPECT_GE(held.endMicros - held.startMicros, 10000000u - 200000u);
  // The same play without a pause is over well before 10 s, so the length above comes from the
  // pause.
  EXPECT_LT(plain.p().stats.plays[0].endMicros, 10000000u);
}

TEST(KeyShow, AltF1HoldsTheShowAndAltF10ShowsTheOverlayMeanwhile) {
  Show show({at(200, key::kAltF1), at(3000, key::kAltF10), at(6000, kLetterA)});
  S s = playThenMark();
  EXPECT_EQ(show.run(s), 0);
  EXPECT_EQ(show.framesPlayed(), kFrames);
  const PlayRecord& held = show.p().stats.plays[0];
  // Had Alt-F10 ended the hold at 3 s, the remaining frames, less than two seconds of them, would
  // have finished before 6 s. Ending later shows that the letter released it.
  EXPECT_GE(held.endMicros, 6000000u);
  EXPECT_TRUE(show.p().keyQueue.empty());
}

TEST(KeyShow, LetAndIfComputeALoop) {
  // Variable 1 counts to 5 by adding 1; variable 2 joins a letter on each turn.
  Show show({});
  S s;
  s.nop().let(2, S::string("A"));
  // Variable 1 needs no start value because variables begin as 0. The first turn leaves 1 and
  // "AB".
  s.label("loop").let(1, S::add(1, S::number(1))).let(2, S::add(2, S::string("B")));
  // The test comes after the addition, so values 1 to 4 loop back and 5 goes on: five turns, and
  // five letters joined to the A.
  s.ifVar(1, Cmp::Lt, 5, "loop");
  // ifVar compares with a number, ifVars with another variable: 5 - 2 = 3 is compared with the 5
  // in variable 1, so the branch to "wrong" is not taken.
  s.let(3, S::subtract(1, S::number(2))).ifVars(3, Cmp::Eq, 1, "wrong").end();
  s.label("wrong").let(4, S::number(1)).end();
  EXPECT_EQ(show.run(s), 0);
  const Projector& p = show.p();
  EXPECT_EQ(p.variables.number(1), 5);
  EXPECT_EQ(p.variables.slot(2)[0], 6);  // ABBBBB
  EXPECT_EQ(p.variables.number(3), 3);
  EXPECT_EQ(p.variables.number(4), 0);
}

TEST(KeyShow, ALetErrorShowsItsMessageAndEndsTheShow) {
  // The key answers the message, which waits for one before the show ends.
  Show show({at(100, kLetterA)});
  S s;
  // 5 - 6 would fall below 0, which raises message 24. Variable 2 staying 0 shows that the next
  // record did not run.
  s.nop().let(1, S::number(5)).let(1, S::subtract(1, S::number(6))).let(2, S::number(1)).end();
  EXPECT_EQ(show.run(s), 0);
  EXPECT_EQ(show.p().stats.message, 24);
  EXPECT_EQ(show.p().variables.number(2), 0);
}

TEST(KeyShow, VariablesTwentySevenAndTwentyEightSetThePlayRange) {
  struct Case {
    uint16_t first;
    uint16_t last;
    uint16_t playedFirst;
    uint16_t playedLast;
  };
  // An end before the start, or past the last frame, becomes the last frame: 5..3 plays 5 to 40
  // and 3..99 plays 3 to 40. The end 0 in 1..0 is caught by the same rule.
  const Case cases[] = {{2, 6, 2, 6}, {5, 3, 5, kFrames}, {1, 0, 1, kFrames}, {3, 99, 3, kFrames}};
  for (const Case& c : cases) {
    Show show({});
    S s;
    s.nop().speed(1).load("FRAMES.SEQ").let(27, S::number(c.first)).let(28, S::number(c.last));
    s.let(34, S::number(9)).play().end();  // variable 34 keeps the range as it stands
    EXPECT_EQ(show.run(s), 0);
    ASSERT_EQ(show.p().stats.plays.size(), 1u);
    const PlayRecord& play = show.p().stats.plays[0];
    EXPECT_EQ(play.first, c.playedFirst) << c.first << ".." << c.last;
    EXPECT_EQ(play.last, c.playedLast) << c.first << ".." << c.last;
    // Both ends are played, so 2..6 gives 5 frames and 5..40 gives 36.
    EXPECT_EQ(play.frames, c.playedLast - c.playedFirst + 1u) << c.first << ".." << c.last;
    EXPECT_EQ(show.p().header().frameCount(), kFrames);
  }
}

}  // namespace
}  // namespace projector
