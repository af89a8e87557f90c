#pragma once
// The PC keyboard as the BIOS keyboard service reads it: each physical key, with the modifier
// state, delivers one scan code and character code pair. Shows and options carry these codes,
// so the table is fixed by the PC keyboard, not by a host's layout: every host names the key
// its event comes from by position on a US PC keyboard and asks this one table what the key
// delivers, as a PC without a keyboard driver would.

#include <cstdint>
#include <optional>

#include "host/keyboard.h"

namespace projector {

// The keys of a US PC keyboard (with the 102nd key beside the left Shift), by position.
// Shift, Ctrl and Alt are not keys here but the modifier state.
// clang-format off
enum class PhysicalKey : uint8_t {
  Escape,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Minus, Equals, Backspace, Tab,
  Q, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket, Enter,
  A, S, D, F, G, H, J, K, L, Semicolon, Apostrophe, Grave,
  Backslash, Z, X, C, V, B, N, M, Comma, Period, Slash,
  Space, CapsLock,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  NumLock, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
  Keypad7, Keypad8, Keypad9, Keypad4, Keypad5, Keypad6, Keypad1, Keypad2, Keypad3,
  Keypad0, KeypadPeriod,
  Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
  ScrollLock, Pause, NonUsBackslash,
};
// clang-format on

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
};

// The pair the BIOS delivers for a key press, or nothing for a key it does not deliver (the
// lock keys, F11 and F12, Pause without Ctrl, Alt with most keys). `numLock` is the player's
// Num Lock state, which the player switches on at start. Ctrl with Pause (or Scroll Lock, on
// keyboards without a Pause key) is Ctrl-Break: the pair 0/0.
std::optional<KeyPress> biosKeyFor(PhysicalKey key, KeyModifiers modifiers, bool numLock);

}  // namespace projector
