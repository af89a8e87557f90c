#pragma once
// Keys of the page: a KeyboardEvent's code (the key's position, whatever the layout) with its
// modifiers, turned into the pair the PC BIOS delivers through the one key table of the hosts.

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/keyboard.h"

namespace projector {

namespace dom_modifier {
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;
inline constexpr int kCapsLock = 8;
}  // namespace dom_modifier

// The pair for a key press, or nothing for a key the BIOS does not deliver or the page does
// not know. `numLock` is the player's Num Lock state.
std::optional<KeyPress> biosKeyForDomCode(std::string_view code, int modifiers, bool numLock);

// The Num Lock key switches the player's own Num Lock state and reaches no show.
inline bool isNumLockCode(std::string_view code) {
  return code == "NumLock";
}

}  // namespace projector
