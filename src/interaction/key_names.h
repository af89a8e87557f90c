#pragma once
// The names of the keys a show uses, with the scan code and character code pair that the PC
// keyboard delivers for each: a name stands for a key press (a key of the PC keyboard with
// the modifiers held), and its pair comes from the one key table the hosts use as well.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/keyboard.h"

namespace projector {

struct KeyName {
  std::string_view name;
  KeyPress key;
};

// The pairs the player itself looks for (its hot keys and exit keys); each is what the key of
// the same name delivers.
namespace key {
inline constexpr KeyPress kEscape{0x01, 0x1B};
inline constexpr KeyPress kEnter{0x1C, 0x0D};
inline constexpr KeyPress kSpace{0x39, 0x20};
inline constexpr KeyPress kShiftTab{0x0F, 0x00};
inline constexpr KeyPress kCtrlC{0x2E, 0x03};
inline constexpr KeyPress kCtrlBreak{0x00, 0x00};
inline constexpr KeyPress kKeypadMinus{0x4A, '-'};
inline constexpr KeyPress kKeypadPlus{0x4E, '+'};
inline constexpr KeyPress kAltF1{0x68, 0x00};
inline constexpr KeyPress kAltF10{0x71, 0x00};
}  // namespace key

// Every named key. Letters and digits appear as typed ("a", "A", "7"); the rest by name.
std::span<const KeyName> keyNames();

// A key by its name: named keys ignore case ("escape", "ALT-F1"); a single letter keeps it
// ("a" and "A" differ in their character code); "0xSS/0xCC" gives any pair.
std::optional<KeyPress> keyByName(std::string_view name);
// The table's name of a key, or its "0xSS/0xCC" form when it has none.
std::string nameOfKey(KeyPress key);

}  // namespace projector
