#pragma once
// What the keyboard check does with a key, as pure decisions on the settings it reads: one
// for each key read from the keyboard, one for the oldest queued key. key_check.cpp carries
// the decisions out.

#include <cstdint>

#include "interaction/key_names.h"

namespace projector {

// Keys that act by their scan code alone, whatever their character code.
namespace scan {
inline constexpr uint8_t kEscape = key::kEscape.scan;
inline constexpr uint8_t kKeypadMinus = key::kKeypadMinus.scan;
inline constexpr uint8_t kKeypadPlus = key::kKeypadPlus.scan;
inline constexpr uint8_t kAltF1 = key::kAltF1.scan;
inline constexpr uint8_t kAltF10 = key::kAltF10.scan;
}  // namespace scan

// The settings that decide what happens to a key read from the keyboard.
struct DrainSettings {
  bool hotKeysOff = false;  // header hotKeysOff is 1
  bool displaySequence = false;
  bool acceleratorEnabled = true;
  uint8_t pauseKey = 0;  // 0: none
  bool scriptKeysOn = false;
  uint8_t exitKey = scan::kEscape;
};

enum class DrainAction {
  kShowOverlay,        // then stop draining
  kToggleAccelerator,  // then stop draining
  kPauseWait,          // wait for a key and discard it, then stop draining
  kStopDraining,       // a hot key that is switched off, or a key nobody wants
  kQueue,              // queue `code` and go on draining
};

struct DrainDecision {
  DrainAction action;
  uint8_t code = 0;  // the scan code to queue: Ctrl-C and Ctrl-Break become Escape
  friend bool operator==(const DrainDecision&, const DrainDecision&) = default;
};

DrainDecision decideDrainedKey(KeyPress pressed, const DrainSettings& s);

// The header copies and options that decide what the oldest queued key does.
struct HeadSettings {
  bool hotKeysOff = false;    // hotKeysOff is 1
  bool listActive = false;    // interruptListOn is 1 and interruptListFirst is not 0xFF
  bool headEnabled = false;   // the head is in enabledKeys (or the list is every key)
  bool leaveKeyStops = true;  // leaveKeyStops is 1
  bool leaveKeyExits = true;  // leaveKeyExits is 1
  bool playing = false;       // playing is 1
  uint8_t exitKey = scan::kEscape;
};

enum class HeadAction {
  kLeaveQueued,  // the key waits for a later call
  kConsume,      // popped, no effect beyond the flags below
  kStopPlay,     // popped; stopRequest := 1 and the play ends now
  kExitProgram,  // popped; the program ends
  kHold,         // popped; the Alt-F1 hold
};

struct HeadDecision {
  HeadAction action;
  bool raiseEvent = false;  // keyEventPending := set
  friend bool operator==(const HeadDecision&, const HeadDecision&) = default;
};

HeadDecision decideHeadKey(uint8_t head, const HeadSettings& s);

}  // namespace projector
