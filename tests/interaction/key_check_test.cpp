#include "interaction/key_check.h"

#include <gtest/gtest.h>

#include "host/run_end.h"
#include "interaction/key_names.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::TestProjector;

using key::kAltF1;
using key::kAltF10;
using key::kCtrlBreak;
using key::kCtrlC;
using key::kEscape;
using key::kKeypadMinus;
using key::kKeypadPlus;
using key::kShiftTab;
constexpr KeyPress kLetterA{0x1E, 'a'};
constexpr KeyPress kLetterC{0x2E, 'c'};
constexpr KeyPress kLetterP{0x19, 'p'};
constexpr KeyPress kTab{0x0F, 0x09};

constexpr uint16_t kNormalSpeed = 220;

TimedKey at(uint64_t ms, KeyPress key) {
  return {ms * 1000, key};
}

HeadlessSettings keys(std::vector<TimedKey> list) {
  HeadlessSettings s;
  s.keys = std::move(list);
  return s;
}

// A run at rest between records: the script's key settings copied into the header, the
// accelerator off.
struct KeyRun {
  explicit KeyRun(std::vector<TimedKey> list) : t(keys(std::move(list))) {
    p().pacer.delays.normalSpeed = kNormalSpeed;
    p().pacer.delays.speedSetting = kNormalSpeed;
    mirrorKeySettings(p().keys, p().header());
  }
  Projector& p() { return t.p(); }
  SequenceHeader h() { return p().header(); }
  void setPlaying(bool on) { h().setPlaying(on ? 1 : 0); }
  void mirror() { mirrorKeySettings(p().keys, p().header()); }
  // Runs checkKeys; true when it ended the program.
  bool exits() {
    try {
      (void)checkKeys(p().keyCheck);
    } catch (const ExitRequest& e) {
      EXPECT_EQ(e.status, 0);
      return true;
    }
    return false;
  }
  TestProjector t;
};

TEST(CheckKeys, TheBreakKeysEndTheProgramUnderDefaultSettings) {
  for (const KeyPress key : {kEscape, kCtrlC, kCtrlBreak}) {
    for (const bool playing : {false, true}) {
      KeyRun run({at(0, key)});
      run.setPlaying(playing);
      EXPECT_TRUE(run.exits()) << int(key.scan) << "/" << int(key.character) << " playing "
                               << playing;
    }
  }
}

TEST(CheckKeys, PlainCAndTabAreNeitherCtrlCNorShiftTab) {
  KeyRun run({at(0, kLetterC), at(0, kAltF1), at(100, kTab), at(200, kEscape)});
  EXPECT_FALSE(run.exits());  // c is discarded and ends the drain
  EXPECT_TRUE(run.p().keyQueue.empty());
  EXPECT_TRUE(run.t.host.keyWaiting());
  EXPECT_FALSE(run.exits());  // Alt-F1 holds; Tab ends the hold without the accelerator
  EXPECT_EQ(run.p().now(), 100000u);
  EXPECT_EQ(run.p().pacer.delays.speedSetting, kNormalSpeed);
  run.t.host.sleepUntilMicros(200000);
  EXPECT_TRUE(run.exits());
}

TEST(CheckKeys, WithQuitOffTheExitKeyStopsOnlyThePlay) {
  KeyRun run({at(0, kEscape), at(10, kEscape)});
  run.p().keys.scriptExitKeyQuits = false;
  run.mirror();
  run.setPlaying(true);
  EXPECT_TRUE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.h().stopRequest(), 1);
  EXPECT_TRUE(run.p().keys.keyEventPending);

  run.p().keys.keyEventPending = false;
  run.setPlaying(false);
  run.h().setStopRequest(0);
  run.t.host.sleepUntilMicros(10000);
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.h().stopRequest(), 0);
  EXPECT_TRUE(run.p().keys.keyEventPending);
  EXPECT_TRUE(run.p().keyQueue.empty());
}

TEST(CheckKeys, WithExitKeyOffTheExitKeyOnlyRaisesTheEvent) {
  KeyRun run({at(0, kCtrlBreak)});
  run.p().keys.scriptExitKeyActive = false;
  run.mirror();
  run.setPlaying(true);
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.h().stopRequest(), 0);
  EXPECT_TRUE(run.p().keys.keyEventPending);
  EXPECT_EQ(run.h().lastKey(), 0x01);  // Ctrl-Break was taken as Escape
}

TEST(CheckKeys, OnlyTheExitKeyAndAltF1AreQueuedWithoutKeyOn) {
  KeyRun run({at(0, kLetterA), at(0, kEscape)});
  EXPECT_FALSE(run.exits());
  EXPECT_TRUE(run.t.host.keyWaiting());  // the drain ended at the unwanted key
  EXPECT_TRUE(run.exits());
}

TEST(CheckKeys, UnderKeyOnWithEveryKeyEnabledAnyKeyStopsThePlay) {
  KeyRun run({at(0, kLetterA), at(0, kEscape)});
  run.p().keys.scriptKeysOn = true;
  run.p().keys.enabledKeys[0] = ScriptKeySettings::kEveryKey;
  run.p().keys.enabledKeys[1] = ScriptKeySettings::kEnd;
  run.mirror();

  // Between records the enabled key waits at the head of the queue.
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.p().keyQueue.size(), 2u);
  EXPECT_EQ(run.h().lastKey(), 0x1E);
  EXPECT_FALSE(run.p().keys.keyEventPending);

  // The next play stops after its first frame; the exit key then only stops the play too.
  run.setPlaying(true);
  for (const int expected : {0x1E, 0x01}) {
    run.h().setStopRequest(0);
    run.p().keys.keyEventPending = false;
    EXPECT_TRUE(checkKeys(run.p().keyCheck));
    EXPECT_EQ(run.h().lastKey(), expected);
    EXPECT_EQ(run.h().stopRequest(), 1);
    EXPECT_TRUE(run.p().keys.keyEventPending);
  }
  EXPECT_TRUE(run.p().keyQueue.empty());
}

TEST(CheckKeys, UnderKeyOnAKeyOutsideTheListIsConsumed) {
  KeyRun run({at(0, kLetterA), at(0, {0x00, 0xE0})});
  run.p().keys.scriptKeysOn = true;
  run.p().keys.enabledKeys[0] = 0x00;  // scan code 0 is a key like any other
  run.p().keys.enabledKeys[1] = ScriptKeySettings::kEnd;
  run.mirror();
  run.setPlaying(true);
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.p().keyQueue.size(), 1u);
  EXPECT_TRUE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.h().lastKey(), 0x00);
}

TEST(CheckKeys, HotKeysOffLeaveKeysQueuedUpToTheCapacity) {
  std::vector<TimedKey> list{at(0, kKeypadPlus)};
  for (int i = 0; i < 125; ++i) list.push_back(at(1, kLetterA));
  list.insert(list.begin() + 1, at(1, {0xFF, 0x00}));  // would read as the queue's end
  list.insert(list.begin() + 1, at(1, kEscape));
  KeyRun run(list);
  run.p().keys.scriptKeysOn = true;
  run.mirror();
  run.h().setHotKeysOff(1);
  run.setPlaying(true);

  EXPECT_FALSE(checkKeys(run.p().keyCheck));  // keypad plus is read and ignored
  EXPECT_EQ(run.p().pacer.delays.speedSetting, kNormalSpeed);
  run.t.host.sleepUntilMicros(1000);
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.p().keyQueue.size(), KeyQueue::kCapacity);
  EXPECT_EQ(run.p().keyQueue.codes()[1], 0x1E);  // the 0xFF key was dropped
  EXPECT_EQ(run.h().lastKey(), 0x01);
  EXPECT_FALSE(run.t.host.keyWaiting());  // the keys beyond the capacity are lost

  run.h().setHotKeysOff(0);
  EXPECT_TRUE(run.exits());
}

TEST(CheckKeys, KeypadPlusTwiceReturnsToTheNormalSpeed) {
  KeyRun run({at(0, kKeypadPlus), at(0, kKeypadPlus)});
  run.h().setDelayLoopCount(330);  // the play start's percentage-scaled value
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.p().pacer.delays.speedSetting, 1);
  EXPECT_EQ(run.h().delayLoopCount(), 1);
  EXPECT_TRUE(run.t.host.keyWaiting());  // the hot key ended the drain
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.p().pacer.delays.speedSetting, kNormalSpeed);
  EXPECT_EQ(run.h().delayLoopCount(), kNormalSpeed);
}

TEST(CheckKeys, KeypadPlusDoesNothingWithoutTheAcceleratorOption) {
  KeyRun run({at(0, kKeypadPlus), at(0, kEscape)});
  run.p().options.acceleratorEnabled = false;
  EXPECT_FALSE(checkKeys(run.p().keyCheck));
  EXPECT_EQ(run.p().pacer.delays.speedSetting, kNormalSpeed);
  EXPECT_TRUE(run.exits());
}

TEST(CheckKeys, ThePauseKeyHoldsUntilAKeyThatIsDiscarded) {
  KeyRun run({at(0, kLetterP), at(2000, kEscape), at(3000, kEscape)});
  run.p().options.pauseKey = kLetterP.scan;
  EXPECT_FALSE(run.exits());  // Escape ended the pause and was discarded
  EXPECT_EQ(run.p().now(), 2000000u);
  EXPECT_TRUE(run.p().keyQueue.empty());
  run.t.host.sleepUntilMicros(3000000);
  EXPECT_TRUE(run.exits());
}

TEST(CheckKeys, KeypadMinusShowsTheOverlayOnlyWithOptionSAndLeavesItsKey) {
  {
    KeyRun run({at(0, kKeypadMinus), at(1000, kEscape)});
    run.p().options.displaySequence = true;
    EXPECT_FALSE(run.exits());
    EXPECT_EQ(run.p().now(), 1000000u);  // the overlay held the show until the key came
    EXPECT_TRUE(run.t.host.keyWaiting());
    EXPECT_TRUE(run.exits());  // the key that closed it acts as the exit key
  }
  {
    KeyRun run({at(0, kKeypadMinus), at(1000, kEscape)});
    EXPECT_FALSE(run.exits());
    EXPECT_EQ(run.p().now(), 0u);
  }
}

TEST(CheckKeys, TheHoldReadsItsOwnKeys) {
  {
    // Alt-F10 shows the overlay and keeps holding; Escape then only ends the hold.
    KeyRun run({at(0, kAltF1), at(100, kAltF10), at(200, kEscape)});
    run.p().options.displaySequence = false;
    EXPECT_FALSE(run.exits());
    EXPECT_EQ(run.p().now(), 200000u);
    EXPECT_FALSE(run.t.host.keyWaiting());
    EXPECT_TRUE(run.p().keyQueue.empty());
  }
  {
    // Shift-Tab toggles the accelerator whatever the options say, and ends the hold.
    KeyRun run({at(0, kAltF1), at(100, kShiftTab)});
    run.p().options.acceleratorEnabled = false;
    EXPECT_FALSE(run.exits());
    EXPECT_EQ(run.p().pacer.delays.speedSetting, 1);
  }
}

TEST(CheckKeys, WithTheKeyboardOffNothingIsRead) {
  KeyRun run({at(0, kEscape)});
  run.p().options.keyboardEnabled = false;
  run.p().keyQueue.push(0x01);
  EXPECT_FALSE(run.exits());
  EXPECT_TRUE(run.t.host.keyWaiting());
  EXPECT_EQ(run.p().keyQueue.size(), 1u);
  EXPECT_EQ(run.h().lastKey(), 0);
}

TEST(CheckKeys, OneCallActsOnOneQueuedKey) {
  KeyRun run({at(0, kAltF1), at(0, kEscape), at(100, kLetterA)});
  // Alt-F1 and Escape are queued; the hold reads the next key from the keyboard, not the queue.
  EXPECT_FALSE(run.exits());
  EXPECT_EQ(run.p().keyQueue.size(), 1u);
  EXPECT_FALSE(run.t.host.keyWaiting());
  EXPECT_TRUE(run.exits());
}

}  // namespace
}  // namespace projector
