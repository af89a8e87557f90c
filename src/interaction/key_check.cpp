#include "interaction/key_check.h"

#include "interaction/key_rules.h"
#include "interaction/overlay.h"
#include "script/enabled_keys.h"
#include "startup/exit.h"
#include "startup/projector.h"

namespace projector {
namespace {

constexpr uint8_t kFlagOn = 1;
constexpr uint8_t kAcceleratedSpeed = 1;

// Reads every waiting key into the queue until a hot key or an unwanted key ends the drain.
void drainKeyboard(Projector& p, const DrainSettings& settings) {
  Keyboard& keyboard = *p.host.keyboard;
  while (keyboard.keyWaiting()) {
    const DrainDecision decision = decideDrainedKey(keyboard.readKey(), settings);
    switch (decision.action) {
      case DrainAction::kShowOverlay:
        showSequenceOverlay(p);
        return;
      case DrainAction::kToggleAccelerator:
        toggleAccelerator(p);
        return;
      case DrainAction::kPauseWait:
        (void)keyboard.readKey();
        return;
      case DrainAction::kStopDraining:
        return;
      case DrainAction::kQueue:
        // A full queue, or a code that would read as its end mark, drops the key.
        (void)p.keyQueue.push(decision.code);
        break;
    }
  }
}

}  // namespace

bool checkKeys(Projector& p) {
  if (!p.options.keyboardEnabled) return false;

  SequenceHeader h = p.header();
  const bool hotKeysOff = h.hotKeysOff() == kFlagOn;
  drainKeyboard(p, DrainSettings{.hotKeysOff = hotKeysOff,
                                 .displaySequence = p.options.displaySequence,
                                 .acceleratorEnabled = p.options.acceleratorEnabled,
                                 .pauseKey = p.options.pauseKey,
                                 .scriptKeysOn = p.keys.scriptKeysOn,
                                 .exitKey = p.options.exitKey});

  if (p.keyQueue.empty()) return false;
  const uint8_t head = p.keyQueue.head();
  h.setLastKey(head);
  const bool listActive =
      h.interruptListOn() == kFlagOn && h.interruptListFirst() != ScriptKeySettings::kEnd;
  const HeadDecision decision = decideHeadKey(
      head, HeadSettings{.hotKeysOff = hotKeysOff,
                         .listActive = listActive,
                         .headEnabled = listActive && keyIsEnabled(p.keys.enabledKeys, head),
                         .leaveKeyStops = h.leaveKeyStops() == kFlagOn,
                         .leaveKeyExits = h.leaveKeyExits() == kFlagOn,
                         .playing = h.playing() == kFlagOn,
                         .exitKey = p.options.exitKey});
  if (decision.action == HeadAction::kLeaveQueued) return false;
  popKey(p);
  if (decision.raiseEvent) p.keys.keyEventPending = true;
  switch (decision.action) {
    case HeadAction::kStopPlay:
      h.setStopRequest(kFlagOn);
      return true;
    case HeadAction::kExitProgram:
      exitProjector(p);
    case HeadAction::kHold:
      holdMode(p);
      return false;
    case HeadAction::kLeaveQueued:
    case HeadAction::kConsume:
      break;
  }
  return false;
}

void popKey(Projector& p) {
  p.keyQueue.pop();
}

void clearKeyQueue(Projector& p) {
  p.keyQueue.clear();
}

void mirrorKeySettings(Projector& p) {
  SequenceHeader h = p.header();
  h.setInterruptListOn(p.keys.scriptKeysOn ? 1 : 0);
  h.setLeaveKeyStops(p.keys.scriptExitKeyActive ? 1 : 0);
  h.setLeaveKeyExits(p.keys.scriptExitKeyQuits ? 1 : 0);
  h.setInterruptListFirst(p.keys.enabledKeys[0]);
}

void toggleAccelerator(Projector& p) {
  p.pacer.delays.speedSetting = p.pacer.delays.speedSetting == kAcceleratedSpeed
                                    ? p.pacer.delays.normalSpeed
                                    : kAcceleratedSpeed;
  p.header().setDelayLoopCount(p.pacer.delays.speedSetting);
}

void holdMode(Projector& p) {
  Keyboard& keyboard = *p.host.keyboard;
  for (;;) {
    const KeyPress pressed = keyboard.readKey();
    if (pressed.scan == scan::kAltF10) {
      // The overlay leaves its closing key waiting; the next turn of the hold reads it.
      showSequenceOverlay(p);
      continue;
    }
    if (pressed == key::kShiftTab) toggleAccelerator(p);
    return;
  }
}

}  // namespace projector
