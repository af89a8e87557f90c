/*
 * Turns SDL key events into what the desktop host acts on, in two independent questions about the
 * same scancode. One table pairs scancodes with physical keys, and both the host-action lookup and
 * the BIOS lookup go through it, so a key missing there is unknown to both. The host's key handler
 * asks for a host action first and asks for a BIOS pair only when the answer is None, which is how
 * the window's own keys are kept from the show. Nothing here holds state: modifiers and the Num
 * Lock setting are passed in with each call.
 */
#include "platform/sdl/bios_keys.h"

#include <array>

namespace projector {
namespace {

using K = PhysicalKey;

// One row of the table. Several scancodes may share a key, as PAUSE and CANCEL both give Pause,
// but a scancode listed twice would only ever yield its first row.
struct ScancodeKey {
  SDL_Scancode scancode;
  PhysicalKey key;
};

// SDL's scancodes name the keys of a USB keyboard by position, as the PC keyboard's keys are.
constexpr std::array kScancodeKeys = std::to_array<ScancodeKey>({
    {SDL_SCANCODE_ESCAPE, K::Escape},
    {SDL_SCANCODE_1, K::Digit1},
    {SDL_SCANCODE_2, K::Digit2},
    {SDL_SCANCODE_3, K::Digit3},
    {SDL_SCANCODE_4, K::Digit4},
    {SDL_SCANCODE_5, K::Digit5},
    {SDL_SCANCODE_6, K::Digit6},
    {SDL_SCANCODE_7, K::Digit7},
    {SDL_SCANCODE_8, K::Digit8},
    {SDL_SCANCODE_9, K::Digit9},
    {SDL_SCANCODE_0, K::Digit0},
    {SDL_SCANCODE_MINUS, K::Minus},
    {SDL_SCANCODE_EQUALS, K::Equals},
    {SDL_SCANCODE_BACKSPACE, K::Backspace},
    {SDL_SCANCODE_TAB, K::Tab},
    {SDL_SCANCODE_Q, K::Q},
    {SDL_SCANCODE_W, K::W},
    {SDL_SCANCODE_E, K::E},
    {SDL_SCANCODE_R, K::R},
    {SDL_SCANCODE_T, K::T},
    {SDL_SCANCODE_Y, K::Y},
    {SDL_SCANCODE_U, K::U},
    {SDL_SCANCODE_I, K::I},
    {SDL_SCANCODE_O, K::O},
    {SDL_SCANCODE_P, K::P},
    {SDL_SCANCODE_LEFTBRACKET, K::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, K::RightBracket},
    {SDL_SCANCODE_RETURN, K::Enter},
    {SDL_SCANCODE_A, K::A},
    {SDL_SCANCODE_S, K::S},
    {SDL_SCANCODE_D, K::D},
    {SDL_SCANCODE_F, K::F},
    {SDL_SCANCODE_G, K::G},
    {SDL_SCANCODE_H, K::H},
    {SDL_SCANCODE_J, K::J},
    {SDL_SCANCODE_K, K::K},
    {SDL_SCANCODE_L, K::L},
    {SDL_SCANCODE_SEMICOLON, K::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, K::Apostrophe},
    {SDL_SCANCODE_GRAVE, K::Grave},
    {SDL_SCANCODE_BACKSLASH, K::Backslash},
    {SDL_SCANCODE_Z, K::Z},
    {SDL_SCANCODE_X, K::X},
    {SDL_SCANCODE_C, K::C},
    {SDL_SCANCODE_V, K::V},
    {SDL_SCANCODE_B, K::B},
    {SDL_SCANCODE_N, K::N},
    {SDL_SCANCODE_M, K::M},
    {SDL_SCANCODE_COMMA, K::Comma},
    {SDL_SCANCODE_PERIOD, K::Period},
    {SDL_SCANCODE_SLASH, K::Slash},
    {SDL_SCANCODE_KP_MULTIPLY, K::KeypadMultiply},
    {SDL_SCANCODE_SPACE, K::Space},
    {SDL_SCANCODE_F1, K::F1},
    {SDL_SCANCODE_F2, K::F2},
    {SDL_SCANCODE_F3, K::F3},
    {SDL_SCANCODE_F4, K::F4},
    {SDL_SCANCODE_F5, K::F5},
    {SDL_SCANCODE_F6, K::F6},
    {SDL_SCANCODE_F7, K::F7},
    {SDL_SCANCODE_F8, K::F8},
    {SDL_SCANCODE_F9, K::F9},
    {SDL_SCANCODE_F10, K::F10},
    {SDL_SCANCODE_KP_7, K::Keypad7},
    {SDL_SCANCODE_KP_8, K::Keypad8},
    {SDL_SCANCODE_KP_9, K::Keypad9},
    {SDL_SCANCODE_KP_MINUS, K::KeypadMinus},
    {SDL_SCANCODE_KP_4, K::Keypad4},
    {SDL_SCANCODE_KP_5, K::Keypad5},
    {SDL_SCANCODE_KP_6, K::Keypad6},
    {SDL_SCANCODE_KP_PLUS, K::KeypadPlus},
    {SDL_SCANCODE_KP_1, K::Keypad1},
    {SDL_SCANCODE_KP_2, K::Keypad2},
    {SDL_SCANCODE_KP_3, K::Keypad3},
    {SDL_SCANCODE_KP_0, K::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, K::KeypadPeriod},
    {SDL_SCANCODE_KP_DIVIDE, K::KeypadDivide},
    {SDL_SCANCODE_KP_ENTER, K::KeypadEnter},
    {SDL_SCANCODE_NONUSBACKSLASH, K::NonUsBackslash},
    {SDL_SCANCODE_HOME, K::Home},
    {SDL_SCANCODE_UP, K::Up},
    {SDL_SCANCODE_PAGEUP, K::PageUp},
    {SDL_SCANCODE_LEFT, K::Left},
    {SDL_SCANCODE_RIGHT, K::Right},
    {SDL_SCANCODE_END, K::End},
    {SDL_SCANCODE_DOWN, K::Down},
    {SDL_SCANCODE_PAGEDOWN, K::PageDown},
    {SDL_SCANCODE_INSERT, K::Insert},
    {SDL_SCANCODE_DELETE, K::Delete},
    {SDL_SCANCODE_PAUSE, K::Pause},
    {SDL_SCANCODE_CANCEL, K::Pause},  // Ctrl+Pause, as some hosts report it
    {SDL_SCANCODE_SCROLLLOCK, K::ScrollLock},
    {SDL_SCANCODE_CAPSLOCK, K::CapsLock},
    {SDL_SCANCODE_F11, K::F11},
    {SDL_SCANCODE_F12, K::F12},
    {SDL_SCANCODE_NUMLOCKCLEAR, K::NumLock},
});

}  // namespace

std::optional<PhysicalKey> physicalKeyOf(SDL_Scancode scancode) {
  // A linear scan is enough for a table of this size, looked through only on key presses, and it
  // leaves the rows free to stand in any order.
  for (const ScancodeKey& entry : kScancodeKeys)
    if (entry.scancode == scancode) return entry.key;
  return std::nullopt;
}

// Each SDL mask used for Shift, Ctrl and Alt covers the left and the right key, so either one sets
// the flag: left Shift with right Alt is 0x0201 and gives {true, false, true, false}. SDL's own
// Num Lock bit is dropped, since the host keeps that state itself and passes it separately.
KeyModifiers modifiersOf(uint16_t sdlModifiers) {
  // The values are positional: shift, ctrl, alt, caps must stay in the order of the fields of
  // KeyModifiers.
  return {(sdlModifiers & KMOD_SHIFT) != 0, (sdlModifiers & KMOD_CTRL) != 0,
          (sdlModifiers & KMOD_ALT) != 0, (sdlModifiers & KMOD_CAPS) != 0};
}

std::optional<KeyPress> biosKeyFor(SDL_Scancode scancode, KeyModifiers modifiers, bool numLock) {
  const std::optional<PhysicalKey> key = physicalKeyOf(scancode);
  if (!key) return std::nullopt;
  // The argument is now a PhysicalKey, so this picks the key table's overload and does not
  // recurse. It can still return nothing for a known key.
  return biosKeyFor(*key, modifiers, numLock);
}

HostAction hostActionFor(SDL_Scancode scancode, KeyModifiers modifiers) {
  const std::optional<PhysicalKey> key = physicalKeyOf(scancode);
  if (!key) return HostAction::None;
  switch (*key) {
    // Modifiers are not looked at here, so F12 is taken from the show even with Shift, Ctrl or Alt
    // held.
    case K::F12:
      return HostAction::Screenshot;
    case K::Enter:
    case K::KeypadEnter:
      // Without Alt, Enter yields None and goes on to the show as an ordinary key.
      return modifiers.alt ? HostAction::ToggleFullscreen : HostAction::None;
    case K::NumLock:
      // The host flips its own flag on this, which later key presses hand to biosKeyFor as
      // numLock.
      return HostAction::ToggleNumLock;
    default:
      return HostAction::None;
  }
}

}  // namespace projector
