/*
 * Builds one table of key names and their code pairs, and searches it in both directions. Each
 * entry starts as a physical key with its modifiers, which biosKeyFor turns into the pair the
 * keyboard delivers. Searches take the first match, so the order of entries matters where two
 * names share a pair. Pairs without a name are written and read in a hexadecimal form.
 */
#include "interaction/key_names.h"

#include <array>
#include <cstdio>
#include <vector>

#include "host/pc_keyboard.h"

namespace projector {
namespace {

using K = PhysicalKey;

// A key script names a key press: a physical key with the modifiers held. What it delivers is
// what the PC keyboard's table says, with Num Lock on, as the player keeps it.
struct NamedPress {
  // Views a string literal, so it stays valid when the entry is copied into the table.
  std::string_view name;
  PhysicalKey key;
  KeyModifiers held = {};
};

constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};

// This array and the two name arrays below run in parallel: index 2 is K::C, "c" and "C". An entry
// moved in one must move in the others.
constexpr std::array<PhysicalKey, 26> kLetterKeys = {
    K::A, K::B, K::C, K::D, K::E, K::F, K::G, K::H, K::I, K::J, K::K, K::L, K::M,
    K::N, K::O, K::P, K::Q, K::R, K::S, K::T, K::U, K::V, K::W, K::X, K::Y, K::Z};
constexpr std::array<std::string_view, 26> kLower = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                     "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                     "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 26> kUpper = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                     "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                     "S", "T", "U", "V", "W", "X", "Y", "Z"};
// The index is the digit itself, here and in the keypad arrays.
constexpr std::array<PhysicalKey, 10> kDigitKeys = {K::Digit0, K::Digit1, K::Digit2, K::Digit3,
                                                    K::Digit4, K::Digit5, K::Digit6, K::Digit7,
                                                    K::Digit8, K::Digit9};
constexpr std::array<std::string_view, 10> kDigits = {"0", "1", "2", "3", "4",
                                                      "5", "6", "7", "8", "9"};
constexpr std::array<PhysicalKey, 10> kFunctionKeys = {K::F1, K::F2, K::F3, K::F4, K::F5,
                                                       K::F6, K::F7, K::F8, K::F9, K::F10};
constexpr std::array<std::string_view, 10> kFunction = {"F1", "F2", "F3", "F4", "F5",
                                                        "F6", "F7", "F8", "F9", "F10"};
// Paired with kFunctionKeys too; the Alt modifier is added when the presses are built.
constexpr std::array<std::string_view, 10> kAltFunction = {"Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4",
                                                           "Alt-F5", "Alt-F6", "Alt-F7", "Alt-F8",
                                                           "Alt-F9", "Alt-F10"};
constexpr std::array<PhysicalKey, 10> kKeypadDigitKeys = {
    K::Keypad0, K::Keypad1, K::Keypad2, K::Keypad3, K::Keypad4,
    K::Keypad5, K::Keypad6, K::Keypad7, K::Keypad8, K::Keypad9};
constexpr std::array<std::string_view, 10> kKeypadDigits = {"KP-0", "KP-1", "KP-2", "KP-3", "KP-4",
                                                            "KP-5", "KP-6", "KP-7", "KP-8", "KP-9"};
// "Esc" stands after "Escape" because both give the same pair and nameOfKey returns the earlier
// name.
constexpr NamedPress kNamedKeys[] = {
    {"Escape", K::Escape},
    {"Enter", K::Enter},
    {"Space", K::Space},
    {"Tab", K::Tab},
    {"Backspace", K::Backspace},
    {"Shift-Tab", K::Tab, kShift},
    {"Ctrl-C", K::C, kCtrl},
    {"Ctrl-Break", K::Pause, kCtrl},
    {"KP-Plus", K::KeypadPlus},
    {"KP-Minus", K::KeypadMinus},
    {"Up", K::Up},
    {"Down", K::Down},
    {"Left", K::Left},
    {"Right", K::Right},
    {"Home", K::Home},
    {"End", K::End},
    {"PgUp", K::PageUp},
    {"PgDn", K::PageDown},
    {"Ins", K::Insert},
    {"Del", K::Delete},
    {"Esc", K::Escape},
};

std::vector<NamedPress> namedPresses() {
  std::vector<NamedPress> presses;
  for (std::size_t i = 0; i < 26; ++i) {
    presses.push_back({kLower[i], kLetterKeys[i]});
    presses.push_back({kUpper[i], kLetterKeys[i], kShift});
  }
  for (std::size_t i = 0; i < 10; ++i) presses.push_back({kDigits[i], kDigitKeys[i]});
  for (std::size_t i = 0; i < 10; ++i) presses.push_back({kFunction[i], kFunctionKeys[i]});
  for (std::size_t i = 0; i < 10; ++i) presses.push_back({kAltFunction[i], kFunctionKeys[i], kAlt});
  for (std::size_t i = 0; i < 10; ++i) presses.push_back({kKeypadDigits[i], kKeypadDigitKeys[i]});
  presses.insert(presses.end(), std::begin(kNamedKeys), std::end(kNamedKeys));
  return presses;
}

// Built on the first call and kept until the program ends, so references and spans into it stay
// valid. A press for which biosKeyFor has no pair makes value() throw during that first build, so
// a new name needs a key the keyboard table knows.
const std::vector<KeyName>& table() {
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> t;
    for (const NamedPress& press : namedPresses())
      t.push_back({press.name, biosKeyFor(press.key, press.held, /*numLock=*/true).value()});
    return t;
  }();
  return names;
}

// Changes only ASCII letters, independent of the locale.
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length test comes first, so a shortened name such as "Esca" does not match "Escape".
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
  // For "0x2E" the value goes 0, 2, then 2 * 16 + 14 = 46. Two digits reach at most 255, so the
  // cast to a byte loses nothing.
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

// The span refers to the static table; callers need not copy it.
std::span<const KeyName> keyNames() {
  return table();
}

// A slash commits the name to the hexadecimal form: "0x2E/0x03" gives the Ctrl-C pair, and if
// either half is malformed the result is empty, without a table search.
std::optional<KeyPress> keyByName(std::string_view name) {
  if (const auto slash = name.find('/'); slash != std::string_view::npos) {
    const auto scan = hexByte(name.substr(0, slash));
    const auto character = hexByte(name.substr(slash + 1));
    if (!scan || !character) return std::nullopt;
    return KeyPress{*scan, *character};
  }
  // The exact pass comes first so that "a" and "A" each find their own entry.
  for (const KeyName& entry : table())
    if (entry.name == name) return entry.key;
  // Single characters are left out here, since ignoring case would blur the two letter forms. An
  // empty name matches no entry and gives nothing.
  if (name.size() > 1)
    for (const KeyName& entry : table())
      if (sameIgnoringCase(entry.name, name)) return entry.key;
  return std::nullopt;
}

// A pair shared by two names gives the earlier one, so a key entered as "Esc" reads back as
// "Escape".
std::string nameOfKey(KeyPress key) {
  for (const KeyName& entry : table())
    if (entry.key == key) return std::string(entry.name);
  // The form takes nine characters and a zero byte, as in "0x4A/0x2D", and keyByName reads it back
  // to the same pair.
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X/0x%02X", key.scan, key.character);
  return text;
}

}  // namespace projector
