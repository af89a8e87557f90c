/*
 * Looks a page key code up in a fixed table, unpacks the modifier bits and leaves the choice of
 * BIOS pair to biosKeyFor, which the table's physical keys feed. Nothing is kept between calls:
 * the caller passes the Num Lock state each time.
 */
#include "platform/web/dom_keys.h"

#include <array>

#include "host/pc_keyboard.h"

namespace projector {
namespace {

using K = PhysicalKey;

// One row of the table. `code` views a string literal, so it stays valid for the whole run.
struct DomKey {
  std::string_view code;
  PhysicalKey key;
};

// KeyboardEvent codes name the keys of a US PC keyboard by position, so each code is one
// physical key of the shared table.
constexpr std::array kDomKeys = std::to_array<DomKey>({
    {"Escape", K::Escape},
    {"Digit1", K::Digit1},
    {"Digit2", K::Digit2},
    {"Digit3", K::Digit3},
    {"Digit4", K::Digit4},
    {"Digit5", K::Digit5},
    {"Digit6", K::Digit6},
    {"Digit7", K::Digit7},
    {"Digit8", K::Digit8},
    {"Digit9", K::Digit9},
    {"Digit0", K::Digit0},
    {"Minus", K::Minus},
    {"Equal", K::Equals},
    {"Backspace", K::Backspace},
    {"Tab", K::Tab},
    {"KeyQ", K::Q},
    {"KeyW", K::W},
    {"KeyE", K::E},
    {"KeyR", K::R},
    {"KeyT", K::T},
    {"KeyY", K::Y},
    {"KeyU", K::U},
    {"KeyI", K::I},
    {"KeyO", K::O},
    {"KeyP", K::P},
    {"BracketLeft", K::LeftBracket},
    {"BracketRight", K::RightBracket},
    {"Enter", K::Enter},
    {"KeyA", K::A},
    {"KeyS", K::S},
    {"KeyD", K::D},
    {"KeyF", K::F},
    {"KeyG", K::G},
    {"KeyH", K::H},
    {"KeyJ", K::J},
    {"KeyK", K::K},
    {"KeyL", K::L},
    {"Semicolon", K::Semicolon},
    {"Quote", K::Apostrophe},
    {"Backquote", K::Grave},
    {"Backslash", K::Backslash},
    {"KeyZ", K::Z},
    {"KeyX", K::X},
    {"KeyC", K::C},
    {"KeyV", K::V},
    {"KeyB", K::B},
    {"KeyN", K::N},
    {"KeyM", K::M},
    {"Comma", K::Comma},
    {"Period", K::Period},
    {"Slash", K::Slash},
    {"NumpadMultiply", K::KeypadMultiply},
    {"Space", K::Space},
    {"F1", K::F1},
    {"F2", K::F2},
    {"F3", K::F3},
    {"F4", K::F4},
    {"F5", K::F5},
    {"F6", K::F6},
    {"F7", K::F7},
    {"F8", K::F8},
    {"F9", K::F9},
    {"F10", K::F10},
    {"Numpad7", K::Keypad7},
    {"Numpad8", K::Keypad8},
    {"Numpad9", K::Keypad9},
    {"NumpadSubtract", K::KeypadMinus},
    {"Numpad4", K::Keypad4},
    {"Numpad5", K::Keypad5},
    {"Numpad6", K::Keypad6},
    {"NumpadAdd", K::KeypadPlus},
    {"Numpad1", K::Keypad1},
    {"Numpad2", K::Keypad2},
    {"Numpad3", K::Keypad3},
    {"Numpad0", K::Keypad0},
    {"NumpadDecimal", K::KeypadPeriod},
    {"NumpadDivide", K::KeypadDivide},
    {"NumpadEnter", K::KeypadEnter},
    {"IntlBackslash", K::NonUsBackslash},
    {"Home", K::Home},
    {"ArrowUp", K::Up},
    {"PageUp", K::PageUp},
    {"ArrowLeft", K::Left},
    {"ArrowRight", K::Right},
    {"End", K::End},
    {"ArrowDown", K::Down},
    {"PageDown", K::PageDown},
    {"Insert", K::Insert},
    {"Delete", K::Delete},
    {"Pause", K::Pause},
    {"ScrollLock", K::ScrollLock},
});

}  // namespace

// The result can be empty for two reasons: the code has no row here, or biosKeyFor has no pair for
// the key with these modifiers. NumLock has no row, so a caller that wants it to switch the state
// must test isNumLockCode first.
std::optional<KeyPress> biosKeyForDomCode(std::string_view code, int modifiers, bool numLock) {
  for (const DomKey& entry : kDomKeys) {
    // The match is exact, case included. Codes are unique in the table, so the order of rows does
    // not affect the result.
    if (entry.code != code) continue;
    // The fields are filled by position, in the order Shift, Ctrl, Alt, Caps Lock. All are bools,
    // so a swapped pair would still compile. Modifiers of 5 (1 + 4) give Shift and Alt held, the
    // others not.
    const KeyModifiers held{
        (modifiers & dom_modifier::kShift) != 0, (modifiers & dom_modifier::kCtrl) != 0,
        (modifiers & dom_modifier::kAlt) != 0, (modifiers & dom_modifier::kCapsLock) != 0};
    return biosKeyFor(entry.key, held, numLock);
  }
  return std::nullopt;
}

}  // namespace projector
