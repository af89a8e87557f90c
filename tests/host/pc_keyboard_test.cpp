/*
 * Checks biosKeyFor, which turns a physical key, the modifiers held and the Num Lock state into an
 * optional pair of scan code and character. One test walks the main block and derives each
 * expected scan code from the key's place in its row; the next compares chosen combinations with a
 * table of literal pairs; the last lists combinations that must give no pair at all. Each call
 * passes its keyboard state as arguments, so a case needs no setup from the one before it.
 */
#include "host/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace projector {
namespace {

using K = PhysicalKey;

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kCaps{.capsLock = true};
// Both set at once, because Shift undoes Caps Lock on letters: A then gives 'a' again.
constexpr KeyModifiers kCapsShift{.shift = true, .capsLock = true};

// Names a failing case by the key's enum number and the modifiers held, since the table rows carry
// no label of their own.
std::string describe(PhysicalKey key, KeyModifiers m, bool numLock) {
  return "key " + std::to_string(static_cast<int>(key)) + (m.shift ? " shift" : "") +
         (m.ctrl ? " ctrl" : "") + (m.alt ? " alt" : "") + (m.capsLock ? " caps" : "") +
         (numLock ? " numlock" : "");
}

TEST(PcKeyboard, PlainKeysGiveTheirMakeCodeAndCharacter) {
  // Every key of the main block, row by row; make codes run on within a row.
  struct Row {
    // Scan code of the row's first key; the key at index i is expected at firstScan + i. In the
    // last row X has index 2, so 0x2B + 2 = 0x2D.
    uint8_t firstScan;
    const char* characters;
    std::vector<PhysicalKey> keys;
  };
  // A new row starts wherever the codes stop being consecutive: the third ends at 0x29 with the
  // grave key and the fourth begins at 0x2B. A key put in the wrong place shifts the expected code
  // of those after it.
  const Row rows[] = {
      {0x02,
       "1234567890-=",
       {K::Digit1, K::Digit2, K::Digit3, K::Digit4, K::Digit5, K::Digit6, K::Digit7, K::Digit8,
        K::Digit9, K::Digit0, K::Minus, K::Equals}},
      {0x10,
       "qwertyuiop[]",
       {K::Q, K::W, K::E, K::R, K::T, K::Y, K::U, K::I, K::O, K::P, K::LeftBracket,
        K::RightBracket}},
      {0x1E,
       "asdfghjkl;'`",
       {K::A, K::S, K::D, K::F, K::G, K::H, K::J, K::K, K::L, K::Semicolon, K::Apostrophe,
        K::Grave}},
      {0x2B,
       "\\zxcvbnm,./",
       {K::Backslash, K::Z, K::X, K::C, K::V, K::B, K::N, K::M, K::Comma, K::Period, K::Slash}},
  };
  for (const Row& row : rows) {
    // The loop indexes both lists with one counter, so a string shorter than the key list would be
    // read past its end.
    ASSERT_EQ(row.keys.size(), std::string(row.characters).size());
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      const char ch = row.characters[i];
      const auto pair = biosKeyFor(row.keys[i], kNone, true);
      // Stops the test here because the lines below dereference the optional.
      ASSERT_TRUE(pair) << ch;
      EXPECT_EQ(pair->scan, row.firstScan + i) << ch;
      EXPECT_EQ(pair->character, static_cast<uint8_t>(ch)) << ch;
    }
  }
}

TEST(PcKeyboard, TableOfCombinations) {
  const struct {
    PhysicalKey key;
    KeyModifiers modifiers;
    bool numLock;
    uint8_t scan;
    // 0 where the key has no character, so that the scan code alone tells such keys apart. Both
    // are 0 for Ctrl-Break, which is still a delivered pair and not an empty result.
    uint8_t character;
  } cases[] = {
      {K::Escape, kNone, true, 0x01, 0x1B},
      {K::Enter, kNone, true, 0x1C, 0x0D},
      {K::Backspace, kNone, true, 0x0E, 0x08},
      {K::Tab, kNone, true, 0x0F, 0x09},
      {K::Space, kNone, true, 0x39, 0x20},
      {K::Tab, kShift, true, 0x0F, 0x00},        // Shift-Tab
      {K::C, kCtrl, true, 0x2E, 0x03},           // Ctrl-C
      {K::Pause, kCtrl, true, 0x00, 0x00},       // Ctrl-Break
      {K::ScrollLock, kCtrl, true, 0x00, 0x00},  // Ctrl-Break without a Pause key
      {K::F1, kNone, true, 0x3B, 0x00},
      {K::F10, kNone, true, 0x44, 0x00},
      {K::F1, kShift, true, 0x54, 0x00},
      {K::F1, kCtrl, true, 0x5E, 0x00},
      {K::F1, kAlt, true, 0x68, 0x00},   // Alt-F1
      {K::F10, kAlt, true, 0x71, 0x00},  // Alt-F10
      {K::A, kShift, true, 0x1E, 'A'},
      {K::A, kCaps, true, 0x1E, 'A'},
      {K::A, kCapsShift, true, 0x1E, 'a'},
      {K::Digit1, kShift, true, 0x02, '!'},
      {K::Digit1, kCaps, true, 0x02, '1'},  // Caps Lock leaves digits alone
      {K::X, kAlt, true, 0x2D, 0x00},
      {K::Digit1, kAlt, true, 0x78, 0x00},
      {K::KeypadMinus, kNone, true, 0x4A, '-'},
      {K::KeypadPlus, kNone, true, 0x4E, '+'},
      {K::KeypadMinus, kShift, false, 0x4A, '-'},
      {K::KeypadPlus, kCtrl, false, 0x4E, '+'},
      {K::Keypad7, kNone, true, 0x47, '7'},  // the keypad with Num Lock on
      {K::Keypad8, kNone, true, 0x48, '8'},
      {K::Keypad9, kNone, true, 0x49, '9'},
      {K::Keypad4, kNone, true, 0x4B, '4'},
      {K::Keypad5, kNone, true, 0x4C, '5'},
      {K::Keypad6, kNone, true, 0x4D, '6'},
      {K::Keypad1, kNone, true, 0x4F, '1'},
      {K::Keypad2, kNone, true, 0x50, '2'},
      {K::Keypad3, kNone, true, 0x51, '3'},
      {K::Keypad0, kNone, true, 0x52, '0'},
      {K::KeypadPeriod, kNone, true, 0x53, '.'},
      {K::KeypadMultiply, kNone, true, 0x37, '*'},
      {K::KeypadDivide, kNone, true, 0x35, '/'},
      {K::KeypadEnter, kNone, true, 0x1C, 0x0D},
      {K::NonUsBackslash, kNone, true, 0x56, '\\'},
      {K::Keypad8, kNone, false, 0x48, 0x00},  // Num Lock off: cursor up
      {K::Keypad8, kShift, true, 0x48, 0x00},  // Shift inverts Num Lock
      {K::Keypad8, kShift, false, 0x48, '8'},
      {K::Up, kNone, true, 0x48, 0x00},  // grey keys ignore Num Lock
      {K::Delete, kNone, true, 0x53, 0x00},
      {K::Left, kCtrl, true, 0x73, 0x00},
      {K::PageUp, kCtrl, true, 0x84, 0x00},
  };
  for (const auto& c : cases) {
    const auto pair = biosKeyFor(c.key, c.modifiers, c.numLock);
    // An empty result ends the whole test, while a wrong pair below is only recorded and the
    // remaining rows still run.
    ASSERT_TRUE(pair) << describe(c.key, c.modifiers, c.numLock);
    EXPECT_EQ(*pair, (KeyPress{c.scan, c.character})) << describe(c.key, c.modifiers, c.numLock);
  }
}

TEST(PcKeyboard, KeysTheBiosDoesNotDeliver) {
  // Some of these keys do deliver with another modifier: Pause and Scroll Lock give a pair with
  // Ctrl, Tab with Shift or alone.
  const std::pair<PhysicalKey, KeyModifiers> cases[] = {
      {K::CapsLock, kNone}, {K::NumLock, kNone}, {K::F11, kNone},
      {K::F12, kNone},      {K::Pause, kNone},   {K::Tab, kAlt},
      {K::Keypad7, kAlt},   {K::Up, kCtrl},      {K::ScrollLock, kNone}};
  for (const auto& [key, modifiers] : cases)
    EXPECT_FALSE(biosKeyFor(key, modifiers, true)) << describe(key, modifiers, true);
  // With Num Lock on the same key gives '5'; with it off it has no pair, unlike keypad 8, which
  // turns into cursor up.
  EXPECT_FALSE(biosKeyFor(K::Keypad5, kNone, false));
}

}  // namespace
}  // namespace projector
