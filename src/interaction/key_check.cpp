/*
 * Drains the keyboard into the key queue, then decides what the oldest queued key does to the
 * current play. The rules in key_rules are pure functions; this code gathers their settings and
 * carries out the answers. The drain takes scriptKeysOn straight from the script's settings, while
 * the decision on the oldest key takes the list and leave-key flags from the sequence header, so a
 * change to those settings counts there only after mirrorKeySettings has copied it.
 */
#include "interaction/key_check.h"

#include "host/exit_path.h"
#include "interaction/enabled_keys.h"
#include "interaction/key_rules.h"
#include "interaction/overlay.h"

namespace projector {
namespace {

constexpr uint8_t kFlagOn = 1;
constexpr uint8_t kAcceleratedSpeed = 1;

void showOverlay(KeyCheck& keys) {
  showSequenceOverlay(keys.screen, keys.fileName, keys.header().currentFrame(),
                      *keys.host.keyboard);
}

// Reads every waiting key into the queue until a hot key or an unwanted key ends the drain.
void drainKeyboard(KeyCheck& keys, const DrainSettings& settings) {
  Keyboard& keyboard = *keys.host.keyboard;
  while (keyboard.keyWaiting()) {
    const DrainDecision decision = decideDrainedKey(keyboard.readKey(), settings);
    switch (decision.action) {
      case DrainAction::kShowOverlay:
        showOverlay(keys);
        return;
      case DrainAction::kToggleAccelerator:
        toggleAccelerator(keys.delays, keys.header());
        return;
      case DrainAction::kPauseWait:
        (void)keyboard.readKey();
        return;
      case DrainAction::kStopDraining:
        return;
      case DrainAction::kQueue:
        // A full queue, or a code that would read as its end mark, drops the key.
        (void)keys.queue.push(decision.code);
        // This break leaves the switch, not the loop: a key to be queued, even one the queue
        // drops, lets the drain go on.
        break;
    }
  }
}

}  // namespace

bool checkKeys(KeyCheck& keys) {
  const ProjectorOptions& options = keys.options;
  if (!options.keyboardEnabled) return false;

  SequenceHeader h = keys.header();
  const bool hotKeysOff = h.hotKeysOff() == kFlagOn;
  drainKeyboard(keys, DrainSettings{.hotKeysOff = hotKeysOff,
                                    .displaySequence = options.displaySequence,
                                    .acceleratorEnabled = options.acceleratorEnabled,
                                    .pauseKey = options.pauseKey,
                                    .scriptKeysOn = keys.settings.scriptKeysOn,
                                    .exitKey = options.exitKey});

  // With no key queued, the header keeps the last key of an earlier call.
  if (keys.queue.empty()) return false;
  const uint8_t head = keys.queue.head();
  // Recorded before the decision, so a key that stays queued is noted as well.
  h.setLastKey(head);
  // A first entry of 0xFF means an empty list, which enables nothing even while the list is
  // switched on.
  const bool listActive =
      h.interruptListOn() == kFlagOn && h.interruptListFirst() != ScriptKeySettings::kEnd;
  const HeadDecision decision = decideHeadKey(
      head, HeadSettings{.hotKeysOff = hotKeysOff,
                         .listActive = listActive,
                         .headEnabled = listActive && keyIsEnabled(keys.settings.enabledKeys, head),
                         .leaveKeyStops = h.leaveKeyStops() == kFlagOn,
                         .leaveKeyExits = h.leaveKeyExits() == kFlagOn,
                         .playing = h.playing() == kFlagOn,
                         .exitKey = options.exitKey});
  // Returning before the pop keeps the key at the head, where the next call decides on it again.
  if (decision.action == HeadAction::kLeaveQueued) return false;
  keys.queue.pop();
  if (decision.raiseEvent) keys.settings.keyEventPending = true;
  switch (decision.action) {
    case HeadAction::kStopPlay:
      h.setStopRequest(kFlagOn);
      return true;
    case HeadAction::kExitProgram:
      // Does not return, so control never runs on into the hold case.
      exitProjector(keys.host);
    case HeadAction::kHold:
      holdMode(keys);
      return false;
    case HeadAction::kLeaveQueued:
    case HeadAction::kConsume:
      break;
  }
  return false;
}

// Only the first list byte is copied, enough to tell an empty list; membership is looked up in
// enabledKeys itself.
void mirrorKeySettings(const ScriptKeySettings& settings, SequenceHeader h) {
  h.setInterruptListOn(settings.scriptKeysOn ? 1 : 0);
  h.setLeaveKeyStops(settings.scriptExitKeyActive ? 1 : 0);
  h.setLeaveKeyExits(settings.scriptExitKeyQuits ? 1 : 0);
  h.setInterruptListFirst(settings.enabledKeys[0]);
}

// With a normal speed of 5, the setting goes 5, 1, 5. A setting of 8 also goes to 1, but then
// returns to 5, not 8.
void toggleAccelerator(DelayValues& delays, SequenceHeader h) {
  delays.speedSetting =
      delays.speedSetting == kAcceleratedSpeed ? delays.normalSpeed : kAcceleratedSpeed;
  h.setDelayLoopCount(delays.speedSetting);
}

void holdMode(KeyCheck& keys) {
  Keyboard& keyboard = *keys.host.keyboard;
  for (;;) {
    const KeyPress pressed = keyboard.readKey();
    if (pressed.scan == scan::kAltF10) {
      // The overlay leaves its closing key waiting; the next turn of the hold reads it.
      showOverlay(keys);
      continue;
    }
    // The whole pair is compared, since plain Tab shares the scan code and differs only in its
    // character. Shift-Tab ends the hold like other keys.
    if (pressed == key::kShiftTab) toggleAccelerator(keys.delays, keys.header());
    return;
  }
}

}  // namespace projector
