/*
 * Checks the two key decisions as tables of cases: decideDrainedKey takes a scan and character
 * pair, decideHeadKey takes the bare code of a key that is already queued. The helpers above each
 * table start from default settings and change only the fields a rule depends on, so a row shows
 * just what departs from the defaults. Each loop compares the whole decision and prints the name
 * of the row that failed.
 */
#include "interaction/key_rules.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

// A row that gives only an action in `expected` leaves the other members of the decision at their
// defaults; the queueing rows also give the code to queue.
struct DrainCase {
  const char* name;
  KeyPress key;
  DrainSettings settings;
  DrainDecision expected;
};

DrainSettings withScriptKeys() {
  DrainSettings s;
  s.scriptKeysOn = true;
  return s;
}
// Sets an overlay and a pause key as well, so the rows for 0x4A and 0x19 would act if hotKeysOff
// did not win over both.
DrainSettings withHotKeysOff() {
  DrainSettings s;
  s.hotKeysOff = true;
  s.displaySequence = true;
  s.pauseKey = 0x19;
  return s;
}
DrainSettings withOverlay() {
  DrainSettings s;
  s.displaySequence = true;
  return s;
}
DrainSettings withPauseKey(uint8_t key) {
  DrainSettings s;
  s.pauseKey = key;
  return s;
}
// The accelerator is on by default: keypad plus toggles it with untouched settings.
DrainSettings withoutAccelerator() {
  DrainSettings s;
  s.acceleratorEnabled = false;
  return s;
}
DrainSettings withExitKey(uint8_t key) {
  DrainSettings s;
  s.exitKey = key;
  return s;
}

TEST(DecideDrainedKey, FollowsTheRulesInOrder) {
  using A = DrainAction;
  // Several rows fix the order of the rules. A pause key of 0x01 gives kPauseWait, so pausing is
  // decided before the exit key. A pause key of 0x4E still toggles the accelerator, and one of
  // 0x4A still stops draining, so both keypad keys are decided before the pause key. The character
  // matters too: 0x2E with 0x03 queues 0x01, while 0x2E with 'c' stops draining.
  const DrainCase cases[] = {
      {"escape is the exit key", {0x01, 0x1B}, {}, {A::kQueue, 0x01}},
      {"ctrl-c becomes escape", {0x2E, 0x03}, {}, {A::kQueue, 0x01}},
      {"ctrl-break becomes escape", {0x00, 0x00}, {}, {A::kQueue, 0x01}},
      {"a plain c is no ctrl-c", {0x2E, 'c'}, {}, {A::kStopDraining}},
      {"a key with scan 0 and a character is no ctrl-break", {0x00, 0xE0}, {}, {A::kStopDraining}},
      {"scan 0 with a character is queued as code 0 under KEYON",
       {0x00, 0xE0},
       withScriptKeys(),
       {A::kQueue, 0x00}},
      {"alt-f1 is always queued", {0x68, 0x00}, {}, {A::kQueue, 0x68}},
      {"other keys only under KEYON", {0x1E, 'a'}, withScriptKeys(), {A::kQueue, 0x1E}},
      {"an exit key from the option", {0x1E, 'a'}, withExitKey(0x1E), {A::kQueue, 0x1E}},
      {"escape is no exit key when another is set",
       {0x01, 0x1B},
       withExitKey(0x1E),
       {A::kStopDraining}},
      {"ctrl-c is escape also for another exit key",
       {0x2E, 0x03},
       withExitKey(0x01),
       {A::kQueue, 0x01}},
      {"keypad minus without option S", {0x4A, '-'}, {}, {A::kStopDraining}},
      {"keypad minus with option S", {0x4A, '-'}, withOverlay(), {A::kShowOverlay}},
      {"keypad minus with hot keys off", {0x4A, '-'}, withHotKeysOff(), {A::kStopDraining}},
      {"keypad plus", {0x4E, '+'}, {}, {A::kToggleAccelerator}},
      {"keypad plus without the accelerator",
       {0x4E, '+'},
       withoutAccelerator(),
       {A::kStopDraining}},
      {"keypad plus with hot keys off", {0x4E, '+'}, withHotKeysOff(), {A::kStopDraining}},
      {"the pause key", {0x19, 'p'}, withPauseKey(0x19), {A::kPauseWait}},
      {"the pause key with hot keys off", {0x19, 'p'}, withHotKeysOff(), {A::kStopDraining}},
      {"a pause key on keypad plus never pauses",
       {0x4E, '+'},
       withPauseKey(0x4E),
       {A::kToggleAccelerator}},
      {"a pause key on keypad minus never pauses",
       {0x4A, '-'},
       withPauseKey(0x4A),
       {A::kStopDraining}},
      {"the pause key may be the exit key", {0x01, 0x1B}, withPauseKey(0x01), {A::kPauseWait}},
  };
  for (const DrainCase& c : cases)
    EXPECT_EQ(decideDrainedKey(c.key, c.settings), c.expected) << c.name;
}

// The second member of `expected` tells whether the exit key event is raised; rows without it
// expect false.
struct HeadCase {
  const char* name;
  uint8_t head;
  HeadSettings settings;
  HeadDecision expected;
};

HeadSettings head(bool playing) {
  HeadSettings s;
  s.playing = playing;
  return s;
}
// Both flags are needed for an enabled key: listWithoutHead sets only listActive, and there 0x1E
// is consumed instead of stopping the play.
HeadSettings enabledHead(bool playing) {
  HeadSettings s = head(playing);
  s.listActive = true;
  s.headEnabled = true;
  return s;
}
HeadSettings exitKeyStopsOnly(bool playing) {
  HeadSettings s = head(playing);
  s.leaveKeyExits = false;
  return s;
}
// leaveKeyExits stays at its default, so this shows that leaveKeyStops switched off also prevents
// the exit.
HeadSettings exitKeyInactive(bool playing) {
  HeadSettings s = head(playing);
  s.leaveKeyStops = false;
  return s;
}
HeadSettings hotKeysOff() {
  HeadSettings s = head(true);
  s.hotKeysOff = true;
  return s;
}
HeadSettings listWithoutHead() {
  HeadSettings s = head(true);
  s.listActive = true;
  return s;
}

TEST(DecideHeadKey, ActsOnTheOldestKey) {
  using A = HeadAction;
  // An enabled key is decided before the exit key and before Alt-F1: 0x01 and 0x68 both give
  // kStopPlay there. Between records it stays queued and raises no event.
  const HeadCase cases[] = {
      {"exit key ends the program", 0x01, head(true), {A::kExitProgram, true}},
      {"exit key ends the program between records", 0x01, head(false), {A::kExitProgram, true}},
      {"exit key without quit stops a play", 0x01, exitKeyStopsOnly(true), {A::kStopPlay, true}},
      {"exit key without quit between records", 0x01, exitKeyStopsOnly(false), {A::kConsume, true}},
      {"inactive exit key only raises the event", 0x01, exitKeyInactive(true), {A::kConsume, true}},
      {"enabled key stops a play", 0x1E, enabledHead(true), {A::kStopPlay, true}},
      {"enabled key waits between records", 0x1E, enabledHead(false), {A::kLeaveQueued}},
      {"enabled exit key never ends the program", 0x01, enabledHead(true), {A::kStopPlay, true}},
      {"enabled alt-f1 stops instead of holding", 0x68, enabledHead(true), {A::kStopPlay, true}},
      {"key not in the list is consumed", 0x1E, listWithoutHead(), {A::kConsume}},
      {"exit key not in the list still exits", 0x01, listWithoutHead(), {A::kExitProgram, true}},
      {"alt-f1 holds", 0x68, head(true), {A::kHold}},
      {"hot keys off leave every key queued", 0x01, hotKeysOff(), {A::kLeaveQueued}},
      {"other keys are consumed", 0x1E, head(true), {A::kConsume}},
  };
  for (const HeadCase& c : cases)
    EXPECT_EQ(decideHeadKey(c.head, c.settings), c.expected) << c.name;
}

TEST(DecideHeadKey, AnInactiveExitKeyOnAltF1RaisesTheEventAndHolds) {
  HeadSettings s = exitKeyInactive(true);
  // One code now has two meanings. The inactive exit key raises its event, but the decision goes
  // on to kHold, where 0x01 would end as kConsume.
  s.exitKey = 0x68;
  EXPECT_EQ(decideHeadKey(0x68, s), (HeadDecision{HeadAction::kHold, true}));
}

}  // namespace
}  // namespace projector
