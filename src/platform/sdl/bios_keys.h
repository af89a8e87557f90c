#pragma once
// The desktop's keys on the PC keyboard: SDL scancodes (keys by position, whatever the layout)
// named as the physical keys of the one key table, and the keys the window keeps for itself.

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "host/keyboard.h"
#include "host/pc_keyboard.h"

namespace projector {

// The PC key at the scancode's position, or nothing for a key the PC keyboard lacks (and for
// Shift, Ctrl and Alt, which are the modifier state).
std::optional<PhysicalKey> physicalKeyOf(SDL_Scancode scancode);
// SDL's modifier bits (SDL_Keymod) as the key table reads them.
KeyModifiers modifiersOf(uint16_t sdlModifiers);

// The pair the BIOS delivers for a key press, or nothing (see the key table).
std::optional<KeyPress> biosKeyFor(SDL_Scancode scancode, KeyModifiers modifiers, bool numLock);

// Keys that belong to the host and never reach the show.
enum class HostAction : uint8_t { None, Screenshot, ToggleFullscreen, ToggleNumLock };
HostAction hostActionFor(SDL_Scancode scancode, KeyModifiers modifiers);

}  // namespace projector
