/*
 * Checks how long the pauses of a sequence last and what can end them early, measured in BIOS
 * ticks on the virtual clock of a headless projector. A pause is cut into steps of nine ticks, and
 * a key takes effect only at the end of a step. Most tests set the header fields, schedule a key
 * at a fixed time, run one pause function and read the clock. The last test goes through
 * playSequence, to see the stop reach the play as well.
 */
#include "player/pauses.h"

#include <gtest/gtest.h>

#include "host/clock.h"
#include "host/run_end.h"
#include "player/player.h"
#include "sequence/mini_sequence.h"
#include "support/test_projector.h"

namespace projector {
namespace {

TEST(PauseLength, StepsFromDelayAndPercentage) {
  struct Case {
    uint8_t delay;
    uint16_t percent, steps;
  };
  // The values fit one rule: take whole tens of the scaled delay, at least one, and count each ten
  // beyond 20 as 17 steps. So 210 gives 20 + 17 = 37, and 200 at 200 % is 40 tens, 20 + 20 * 17 =
  // 360.
  for (const Case c : {Case{40, 100, 4}, Case{200, 100, 20}, Case{210, 100, 37},
                       Case{255, 100, 105}, Case{40, 50, 2}, Case{9, 150, 1}, Case{5, 100, 1},
                       Case{0, 100, 1}, Case{250, 100, 105}, Case{200, 200, 360}}) {
    const PauseLength length = pauseLength(c.delay, c.percent);
    EXPECT_EQ(length.waitCount, c.steps) << int(c.delay) << " at " << c.percent << " %";
    EXPECT_EQ(length.waitTicks, 9);
  }
}

// A key (Enter) that arrives at `keyAtMicros`; pauses are started at virtual time 0.
testing::TestProjector withKeyAt(uint64_t keyAtMicros, KeyPress key = {0x1C, 0x0D}) {
  HeadlessSettings settings;
  settings.keys.push_back({keyAtMicros, key});
  return testing::TestProjector(settings);
}

// The clock starts at 0 in a new projector, so the time after the call is the length of the pause.
// The loop count must not be 1, which skips pauses altogether.
uint64_t ticksTaken(testing::TestProjector& t, void (*frame)(Player&), uint8_t delay) {
  Projector& p = t.p();
  p.header().setDelayLoopCount(220);
  p.header().setPausePercent(100);
  p.header().setFrameDelay(delay);
  frame(p.player);
  return biosTicksAt(p.now());
}

TEST(Pauses, TimedPausesRunTheirStepsAndKeysEndOnlyKeyPauses) {
  struct Case {
    const char* name;
    void (*frame)(Player&);
    uint8_t delay;
    bool interruptible, keyboard;
    uint64_t keyAtMicros;
    uint64_t ticks;
  };
  constexpr uint64_t kOneSecond = 1000000;
  constexpr uint64_t kNever = 3600 * kOneSecond;
  // One second falls just after tick 18, so the step that notices the key ends at 27. Delay 40 is
  // 4 steps or 36 ticks, 50 is 45, and 250 is 105 steps or 945. The rows for 49 and 50 mark the
  // border between a pause that ignores the key and one that ends on it.
  for (const Case c : {
           Case{"Pause40", pauseFrame, 40, true, true, kNever, 36},
           Case{"PauseDelay0WaitsFourTicks", pauseFrame, 0, true, true, 0, 4},
           Case{"Pause49IsTimedDespiteAKey", pauseFrame, 49, true, true, kOneSecond, 36},
           Case{"Pause50EndsAtTheStepAfterAKey", pauseFrame, 50, true, true, kOneSecond, 27},
           Case{"Pause50RunsOutWithoutAKey", pauseFrame, 50, true, true, kNever, 45},
           Case{"NotInterruptible250", pauseFrame, 250, false, true, kOneSecond, 945},
           Case{"WaitDelay0WaitsForTheKey", waitFrame, 0, true, true, 100 * kOneSecond,
                biosTicksAt(100 * kOneSecond)},
           Case{"WaitEndsAtTheStepAfterAKey", waitFrame, 40, true, true, kOneSecond, 27},
           Case{"WaitWithoutKeyboardIsTimed", waitFrame, 40, true, false, kOneSecond, 36},
       }) {
    // A new projector for each case, since the clock, the scheduled key and the pause count would
    // carry over.
    testing::TestProjector t = withKeyAt(c.keyAtMicros);
    t.p().options.interruptiblePauses = c.interruptible;
    t.p().options.keyboardEnabled = c.keyboard;
    EXPECT_EQ(ticksTaken(t, c.frame, c.delay), c.ticks) << c.name;
    EXPECT_EQ(t.p().stats.counts.pauses, 1u) << c.name;
  }
}

TEST(Pauses, PercentageScalesThePause) {
  testing::TestProjector t = withKeyAt(3600000000ull);
  Projector& p = t.p();
  p.header().setDelayLoopCount(220);
  p.header().setPausePercent(50);
  p.header().setFrameDelay(40);
  timedPause(p.player);
  // Half of 40 is 20, so two steps of nine ticks.
  EXPECT_EQ(biosTicksAt(p.now()), 18u);
}

TEST(Pauses, TheAcceleratorSkipsEveryPause) {
  testing::TestProjector t = withKeyAt(1000);
  Projector& p = t.p();
  p.header().setDelayLoopCount(1);
  for (uint8_t delay : {uint8_t{0}, uint8_t{40}, uint8_t{255}}) {
    p.header().setFrameDelay(delay);
    pauseFrame(p.player);
    waitFrame(p.player);
    timedPause(p.player);
    keyPause(p.player);
  }
  // Neither the clock nor the pause count moves, even for delay 0, where keyPause would otherwise
  // wait for a key.
  EXPECT_EQ(p.now(), 0u);
  EXPECT_EQ(p.stats.counts.pauses, 0u);
}

TEST(Pauses, AKeyWaitWithNoKeyToComeEndsTheRun) {
  testing::TestProjector t;
  Projector& p = t.p();
  p.header().setDelayLoopCount(220);
  p.header().setFrameDelay(0);
  // With no key scheduled the wait could not end on the virtual clock, so it leaves by an
  // exception instead of hanging.
  EXPECT_THROW(keyPause(p.player), QuitRequest);
}

}  // namespace
}  // namespace projector

namespace projector {
namespace {

TEST(Pauses, AStopKeyEndsATimedPauseAndThePlay) {
  // Escape at one second, the exit key stopping the play without quitting; pauses are not
  // interruptible, so only the stop ends the pause, at the step after the key.
  testing::TestProjector t = withKeyAt(1000000, {0x01, 0x1B});
  Projector& p = t.p();
  testing::installSequence(p, {testing::delayEntry(0x05, 250), testing::delayEntry(0x21, 0)});
  p.options.interruptiblePauses = false;
  p.keys.scriptExitKeyActive = true;
  p.keys.scriptExitKeyQuits = false;
  p.pacer.delays.frameDelayCount = 3535;
  p.pacer.delays.speedSetting = 220;
  playSequence(p.player);
  // Left alone, delay 250 would take 945 ticks. The frame count of 1 below shows that the second
  // entry was not played.
  EXPECT_EQ(biosTicksAt(p.now()), 27u);
  EXPECT_EQ(p.stats.plays[0].frames, 1u);
}

}  // namespace
}  // namespace projector
