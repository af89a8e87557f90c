#include "interaction/key_rules.h"

namespace projector {

DrainDecision decideDrainedKey(KeyPress pressed, const DrainSettings& s) {
  // The hot keys act at once and end the drain, whether or not they are switched on.
  if (pressed.scan == scan::kKeypadMinus)
    return {!s.hotKeysOff && s.displaySequence ? DrainAction::kShowOverlay
                                               : DrainAction::kStopDraining};
  if (pressed.scan == scan::kKeypadPlus)
    return {!s.hotKeysOff && s.acceleratorEnabled ? DrainAction::kToggleAccelerator
                                                  : DrainAction::kStopDraining};
  if (s.pauseKey != 0 && pressed.scan == s.pauseKey)
    return {s.hotKeysOff ? DrainAction::kStopDraining : DrainAction::kPauseWait};

  // The break keys never reach the operating system; they are the Escape key here.
  const uint8_t code =
      (pressed == key::kCtrlBreak || pressed == key::kCtrlC) ? scan::kEscape : pressed.scan;
  if (s.scriptKeysOn || code == s.exitKey || code == scan::kAltF1)
    return {DrainAction::kQueue, code};
  return {DrainAction::kStopDraining};
}

HeadDecision decideHeadKey(uint8_t head, const HeadSettings& s) {
  if (s.hotKeysOff) return {HeadAction::kLeaveQueued};
  if (s.listActive && s.headEnabled) {
    // Between records an enabled key waits, so that the next play stops after one frame.
    if (!s.playing) return {HeadAction::kLeaveQueued};
    return {HeadAction::kStopPlay, true};
  }
  if (head == s.exitKey) {
    if (s.leaveKeyStops) {
      if (s.leaveKeyExits) return {HeadAction::kExitProgram, true};
      return {s.playing ? HeadAction::kStopPlay : HeadAction::kConsume, true};
    }
    if (head == scan::kAltF1) return {HeadAction::kHold, true};
    return {HeadAction::kConsume, true};
  }
  if (head == scan::kAltF1) return {HeadAction::kHold};
  return {HeadAction::kConsume};
}

}  // namespace projector
