#include "interaction/key_names.h"

#include <array>
#include <cstdio>

namespace projector {
namespace {

constexpr KeyName named(std::string_view name, uint8_t scan, uint8_t character) {
  return {name, KeyPress{scan, character}};
}

// Set-1 make codes of the letters a..z.
constexpr std::array<uint8_t, 26> kLetterScans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr std::array<std::string_view, 26> kLower = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                     "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                     "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 26> kUpper = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                     "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                     "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::array<std::string_view, 10> kDigits = {"0", "1", "2", "3", "4",
                                                      "5", "6", "7", "8", "9"};
constexpr std::array<std::string_view, 10> kFunction = {"F1", "F2", "F3", "F4", "F5",
                                                        "F6", "F7", "F8", "F9", "F10"};
constexpr std::array<std::string_view, 10> kAltFunction = {"Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4",
                                                           "Alt-F5", "Alt-F6", "Alt-F7", "Alt-F8",
                                                           "Alt-F9", "Alt-F10"};
constexpr std::array<std::string_view, 10> kKeypadDigits = {"KP-0", "KP-1", "KP-2", "KP-3", "KP-4",
                                                            "KP-5", "KP-6", "KP-7", "KP-8", "KP-9"};
// Keypad digits with Num Lock on (the projector switches it on), 0..9.
constexpr std::array<uint8_t, 10> kKeypadScans = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                  0x4C, 0x4D, 0x47, 0x48, 0x49};
constexpr uint8_t kF1Scan = 0x3B;
constexpr uint8_t kAltF1Scan = key::kAltF1.scan;

constexpr std::size_t kTableSize = 26 * 2 + 10 + 10 + 10 + 10 + 21;

constexpr std::array<KeyName, kTableSize> makeTable() {
  std::array<KeyName, kTableSize> t{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < 26; ++i) {
    t[n++] = named(kLower[i], kLetterScans[i], static_cast<uint8_t>('a' + i));
    t[n++] = named(kUpper[i], kLetterScans[i], static_cast<uint8_t>('A' + i));
  }
  for (std::size_t i = 0; i < 10; ++i) {
    const uint8_t scan = i == 0 ? uint8_t{0x0B} : static_cast<uint8_t>(0x01 + i);
    t[n++] = named(kDigits[i], scan, static_cast<uint8_t>('0' + i));
  }
  for (std::size_t i = 0; i < 10; ++i)
    t[n++] = named(kFunction[i], static_cast<uint8_t>(kF1Scan + i), 0);
  for (std::size_t i = 0; i < 10; ++i)
    t[n++] = named(kAltFunction[i], static_cast<uint8_t>(kAltF1Scan + i), 0);
  for (std::size_t i = 0; i < 10; ++i)
    t[n++] = named(kKeypadDigits[i], kKeypadScans[i], static_cast<uint8_t>('0' + i));
  t[n++] = {"Escape", key::kEscape};
  t[n++] = {"Enter", key::kEnter};
  t[n++] = {"Space", key::kSpace};
  t[n++] = named("Tab", 0x0F, 0x09);
  t[n++] = named("Backspace", 0x0E, 0x08);
  t[n++] = {"Shift-Tab", key::kShiftTab};
  t[n++] = {"Ctrl-C", key::kCtrlC};
  t[n++] = {"Ctrl-Break", key::kCtrlBreak};
  t[n++] = {"KP-Plus", key::kKeypadPlus};
  t[n++] = {"KP-Minus", key::kKeypadMinus};
  t[n++] = named("Up", 0x48, 0);
  t[n++] = named("Down", 0x50, 0);
  t[n++] = named("Left", 0x4B, 0);
  t[n++] = named("Right", 0x4D, 0);
  t[n++] = named("Home", 0x47, 0);
  t[n++] = named("End", 0x4F, 0);
  t[n++] = named("PgUp", 0x49, 0);
  t[n++] = named("PgDn", 0x51, 0);
  t[n++] = named("Ins", 0x52, 0);
  t[n++] = named("Del", 0x53, 0);
  t[n++] = {"Esc", key::kEscape};
  return t;
}

constexpr std::array<KeyName, kTableSize> kTable = makeTable();

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// "0x2E" -> 0x2E; exactly "0x" and one or two hexadecimal digits.
std::optional<uint8_t> hexByte(std::string_view text) {
  if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
    return std::nullopt;
  unsigned value = 0;
  for (char c : text.substr(2)) {
    const char u = upper(c);
    unsigned digit;
    if (u >= '0' && u <= '9')
      digit = static_cast<unsigned>(u - '0');
    else if (u >= 'A' && u <= 'F')
      digit = static_cast<unsigned>(u - 'A' + 10);
    else
      return std::nullopt;
    value = value * 16 + digit;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace

std::span<const KeyName> keyNames() {
  return kTable;
}

std::optional<KeyPress> keyByName(std::string_view name) {
  if (const auto slash = name.find('/'); slash != std::string_view::npos) {
    const auto scan = hexByte(name.substr(0, slash));
    const auto character = hexByte(name.substr(slash + 1));
    if (!scan || !character) return std::nullopt;
    return KeyPress{*scan, *character};
  }
  for (const KeyName& entry : kTable)
    if (entry.name == name) return entry.key;
  if (name.size() > 1)
    for (const KeyName& entry : kTable)
      if (sameIgnoringCase(entry.name, name)) return entry.key;
  return std::nullopt;
}

std::string nameOfKey(KeyPress key) {
  for (const KeyName& entry : kTable)
    if (entry.key == key) return std::string(entry.name);
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X/0x%02X", key.scan, key.character);
  return text;
}

}  // namespace projector
