#include "host/pc_keyboard.h"

#include <array>

namespace projector {
namespace {

using K = PhysicalKey;

// A pair written as one word: scan code in the high byte, character code in the low byte.
constexpr uint16_t kNone = 0xFFFF;

enum Flags : uint8_t { kPlain = 0, kLetter = 1, kKeypad = 2 };

struct KeyRow {
  PhysicalKey key;
  uint16_t plain;    // keypad rows: the Num Lock off (cursor) form
  uint16_t shifted;  // keypad rows: the Num Lock on (digit) form
  uint16_t ctrl;
  uint16_t alt;
  uint8_t flags;
};

// The pairs of the BIOS read service (function 0). Grey cursor keys report the keypad's scan
// codes with character 0, as that service translates them. Keys without a row deliver nothing.
constexpr std::array kKeys = std::to_array<KeyRow>({
    {K::Escape, 0x011B, 0x011B, 0x011B, kNone, kPlain},
    {K::Digit1, 0x0231, 0x0221, kNone, 0x7800, kPlain},
    {K::Digit2, 0x0332, 0x0340, 0x0300, 0x7900, kPlain},
    {K::Digit3, 0x0433, 0x0423, kNone, 0x7A00, kPlain},
    {K::Digit4, 0x0534, 0x0524, kNone, 0x7B00, kPlain},
    {K::Digit5, 0x0635, 0x0625, kNone, 0x7C00, kPlain},
    {K::Digit6, 0x0736, 0x075E, 0x071E, 0x7D00, kPlain},
    {K::Digit7, 0x0837, 0x0826, kNone, 0x7E00, kPlain},
    {K::Digit8, 0x0938, 0x092A, kNone, 0x7F00, kPlain},
    {K::Digit9, 0x0A39, 0x0A28, kNone, 0x8000, kPlain},
    {K::Digit0, 0x0B30, 0x0B29, kNone, 0x8100, kPlain},
    {K::Minus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, kPlain},
    {K::Equals, 0x0D3D, 0x0D2B, kNone, 0x8300, kPlain},
    {K::Backspace, 0x0E08, 0x0E08, 0x0E7F, kNone, kPlain},
    {K::Tab, 0x0F09, 0x0F00, kNone, kNone, kPlain},
    {K::Q, 0x1071, 0x1051, 0x1011, 0x1000, kLetter},
    {K::W, 0x1177, 0x1157, 0x1117, 0x1100, kLetter},
    {K::E, 0x1265, 0x1245, 0x1205, 0x1200, kLetter},
    {K::R, 0x1372, 0x1352, 0x1312, 0x1300, kLetter},
    {K::T, 0x1474, 0x1454, 0x1414, 0x1400, kLetter},
    {K::Y, 0x1579, 0x1559, 0x1519, 0x1500, kLetter},
    {K::U, 0x1675, 0x1655, 0x1615, 0x1600, kLetter},
    {K::I, 0x1769, 0x1749, 0x1709, 0x1700, kLetter},
    {K::O, 0x186F, 0x184F, 0x180F, 0x1800, kLetter},
    {K::P, 0x1970, 0x1950, 0x1910, 0x1900, kLetter},
    {K::LeftBracket, 0x1A5B, 0x1A7B, 0x1A1B, kNone, kPlain},
    {K::RightBracket, 0x1B5D, 0x1B7D, 0x1B1D, kNone, kPlain},
    {K::Enter, 0x1C0D, 0x1C0D, 0x1C0A, kNone, kPlain},
    {K::A, 0x1E61, 0x1E41, 0x1E01, 0x1E00, kLetter},
    {K::S, 0x1F73, 0x1F53, 0x1F13, 0x1F00, kLetter},
    {K::D, 0x2064, 0x2044, 0x2004, 0x2000, kLetter},
    {K::F, 0x2166, 0x2146, 0x2106, 0x2100, kLetter},
    {K::G, 0x2267, 0x2247, 0x2207, 0x2200, kLetter},
    {K::H, 0x2368, 0x2348, 0x2308, 0x2300, kLetter},
    {K::J, 0x246A, 0x244A, 0x240A, 0x2400, kLetter},
    {K::K, 0x256B, 0x254B, 0x250B, 0x2500, kLetter},
    {K::L, 0x266C, 0x264C, 0x260C, 0x2600, kLetter},
    {K::Semicolon, 0x273B, 0x273A, kNone, kNone, kPlain},
    {K::Apostrophe, 0x2827, 0x2822, kNone, kNone, kPlain},
    {K::Grave, 0x2960, 0x297E, kNone, kNone, kPlain},
    {K::Backslash, 0x2B5C, 0x2B7C, 0x2B1C, kNone, kPlain},
    {K::Z, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00, kLetter},
    {K::X, 0x2D78, 0x2D58, 0x2D18, 0x2D00, kLetter},
    {K::C, 0x2E63, 0x2E43, 0x2E03, 0x2E00, kLetter},
    {K::V, 0x2F76, 0x2F56, 0x2F16, 0x2F00, kLetter},
    {K::B, 0x3062, 0x3042, 0x3002, 0x3000, kLetter},
    {K::N, 0x316E, 0x314E, 0x310E, 0x3100, kLetter},
    {K::M, 0x326D, 0x324D, 0x320D, 0x3200, kLetter},
    {K::Comma, 0x332C, 0x333C, kNone, kNone, kPlain},
    {K::Period, 0x342E, 0x343E, kNone, kNone, kPlain},
    {K::Slash, 0x352F, 0x353F, kNone, kNone, kPlain},
    {K::KeypadMultiply, 0x372A, 0x372A, kNone, kNone, kPlain},
    {K::Space, 0x3920, 0x3920, 0x3920, 0x3920, kPlain},
    {K::F1, 0x3B00, 0x5400, 0x5E00, 0x6800, kPlain},
    {K::F2, 0x3C00, 0x5500, 0x5F00, 0x6900, kPlain},
    {K::F3, 0x3D00, 0x5600, 0x6000, 0x6A00, kPlain},
    {K::F4, 0x3E00, 0x5700, 0x6100, 0x6B00, kPlain},
    {K::F5, 0x3F00, 0x5800, 0x6200, 0x6C00, kPlain},
    {K::F6, 0x4000, 0x5900, 0x6300, 0x6D00, kPlain},
    {K::F7, 0x4100, 0x5A00, 0x6400, 0x6E00, kPlain},
    {K::F8, 0x4200, 0x5B00, 0x6500, 0x6F00, kPlain},
    {K::F9, 0x4300, 0x5C00, 0x6600, 0x7000, kPlain},
    {K::F10, 0x4400, 0x5D00, 0x6700, 0x7100, kPlain},
    // The keypad: `plain` with Num Lock off, `shifted` with it on (Shift inverts Num Lock).
    // Minus and plus keep their codes whatever the modifiers: the player's hot keys.
    {K::Keypad7, 0x4700, 0x4737, 0x7700, kNone, kKeypad},
    {K::Keypad8, 0x4800, 0x4838, kNone, kNone, kKeypad},
    {K::Keypad9, 0x4900, 0x4939, 0x8400, kNone, kKeypad},
    {K::KeypadMinus, 0x4A2D, 0x4A2D, 0x4A2D, 0x4A2D, kPlain},
    {K::Keypad4, 0x4B00, 0x4B34, 0x7300, kNone, kKeypad},
    {K::Keypad5, kNone, 0x4C35, kNone, kNone, kKeypad},
    {K::Keypad6, 0x4D00, 0x4D36, 0x7400, kNone, kKeypad},
    {K::KeypadPlus, 0x4E2B, 0x4E2B, 0x4E2B, 0x4E2B, kPlain},
    {K::Keypad1, 0x4F00, 0x4F31, 0x7500, kNone, kKeypad},
    {K::Keypad2, 0x5000, 0x5032, kNone, kNone, kKeypad},
    {K::Keypad3, 0x5100, 0x5133, 0x7600, kNone, kKeypad},
    {K::Keypad0, 0x5200, 0x5230, kNone, kNone, kKeypad},
    {K::KeypadPeriod, 0x5300, 0x532E, kNone, kNone, kKeypad},
    {K::KeypadDivide, 0x352F, 0x352F, kNone, kNone, kPlain},
    {K::KeypadEnter, 0x1C0D, 0x1C0D, 0x1C0A, kNone, kPlain},
    {K::NonUsBackslash, 0x565C, 0x567C, kNone, kNone, kPlain},
    // The grey cursor block.
    {K::Home, 0x4700, 0x4700, 0x7700, kNone, kPlain},
    {K::Up, 0x4800, 0x4800, kNone, kNone, kPlain},
    {K::PageUp, 0x4900, 0x4900, 0x8400, kNone, kPlain},
    {K::Left, 0x4B00, 0x4B00, 0x7300, kNone, kPlain},
    {K::Right, 0x4D00, 0x4D00, 0x7400, kNone, kPlain},
    {K::End, 0x4F00, 0x4F00, 0x7500, kNone, kPlain},
    {K::Down, 0x5000, 0x5000, kNone, kNone, kPlain},
    {K::PageDown, 0x5100, 0x5100, 0x7600, kNone, kPlain},
    {K::Insert, 0x5200, 0x5200, kNone, kNone, kPlain},
    {K::Delete, 0x5300, 0x5300, kNone, kNone, kPlain},
    // Ctrl+Break: the BIOS empties its buffer and leaves the pair 0/0. Ctrl+Scroll Lock is
    // Break on keyboards without a Pause key.
    {K::Pause, kNone, kNone, 0x0000, kNone, kPlain},
    {K::ScrollLock, kNone, kNone, 0x0000, kNone, kPlain},
});

const KeyRow* rowOf(PhysicalKey key) {
  for (const KeyRow& row : kKeys)
    if (row.key == key) return &row;
  return nullptr;
}

}  // namespace

std::optional<KeyPress> biosKeyFor(PhysicalKey key, KeyModifiers modifiers, bool numLock) {
  const KeyRow* row = rowOf(key);
  if (row == nullptr) return std::nullopt;
  // The BIOS looks at Alt first, then Ctrl, then the shift state.
  uint16_t pair;
  if (modifiers.alt) {
    pair = row->alt;
  } else if (modifiers.ctrl) {
    pair = row->ctrl;
  } else if (row->flags & kKeypad) {
    pair = (numLock != modifiers.shift) ? row->shifted : row->plain;
  } else if (row->flags & kLetter) {
    pair = (modifiers.capsLock != modifiers.shift) ? row->shifted : row->plain;
  } else {
    pair = modifiers.shift ? row->shifted : row->plain;
  }
  if (pair == kNone) return std::nullopt;
  return KeyPress{static_cast<uint8_t>(pair >> 8), static_cast<uint8_t>(pair & 0xFF)};
}

}  // namespace projector
