#pragma once
// Host keys as the PC BIOS keyboard service reports them: a scan code and a character code.
// Shows and options carry these codes, so the table is fixed by the PC keyboard, not by the
// host's layout: keys are taken by position (SDL scancodes) and given US characters, as a PC
// without a keyboard driver would.

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "host/keyboard.h"

namespace projector {

struct HostModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
};

// The pair the BIOS delivers for a key press, or nothing for a key it does not deliver
// (modifiers alone, the lock keys, F11 and F12, Pause without Ctrl, Alt with most keys).
// `numLock` is the player's Num Lock state, which the player switches on at start.
std::optional<KeyPress> biosKeyFor(SDL_Scancode key, HostModifiers modifiers, bool numLock);

// Keys that belong to the host and never reach the show.
enum class HostAction : uint8_t { None, Screenshot, ToggleFullscreen, ToggleNumLock };
HostAction hostActionFor(SDL_Scancode key, HostModifiers modifiers);

}  // namespace projector
