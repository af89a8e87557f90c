/*
 * Checks the translation of SDL scancodes into KeyPress pairs of a scan code and a character, as a
 * PC BIOS hands them out. biosKeyFor goes by key position and modifiers and returns an empty
 * result for keys that deliver nothing. modifiersOf folds SDL's left and right modifier bits into
 * one KeyModifiers, and hostActionFor picks out the keys kept for the host. The third argument of
 * biosKeyFor is true throughout, and the keypad keys then give digits.
 */
#include "platform/sdl/bios_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace projector {
namespace {

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};

TEST(BiosKeys, PlainKeysGiveTheirMakeCodeAndCharacter) {
  // Every key of the main block by position, row by row; make codes run on within a row.
  struct Row {
    // The key at position i must give firstScan + i: in the second row R is at position 3, so 0x10
    // + 3 = 0x13.
    uint8_t firstScan;
    const char* characters;
    std::vector<SDL_Scancode> keys;
  };
  // Rows follow the run of the codes, not the printed keyboard. The grave key closes the third row
  // at 0x1E + 11 = 0x29, and the backslash opens the fourth at 0x2B, just before Z at 0x2C. The
  // code between, 0x2A, is left Shift, which delivers no key press.
  const Row rows[] = {
      {0x02,
       "1234567890-=",
       {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
        SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0,
        SDL_SCANCODE_MINUS, SDL_SCANCODE_EQUALS}},
      {0x10,
       "qwertyuiop[]",
       {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R, SDL_SCANCODE_T,
        SDL_SCANCODE_Y, SDL_SCANCODE_U, SDL_SCANCODE_I, SDL_SCANCODE_O, SDL_SCANCODE_P,
        SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET}},
      {0x1E,
       "asdfghjkl;'`",
       {SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_G,
        SDL_SCANCODE_H, SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_SEMICOLON,
        SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_GRAVE}},
      {0x2B,
       "\\zxcvbnm,./",
       {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V,
        SDL_SCANCODE_B, SDL_SCANCODE_N, SDL_SCANCODE_M, SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD,
        SDL_SCANCODE_SLASH}},
  };
  for (const Row& row : rows) {
    // One index reads both lists, so a difference in length would run it past the end of one of
    // them.
    ASSERT_EQ(row.keys.size(), std::string(row.characters).size());
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      const char ch = row.characters[i];
      const auto pair = biosKeyFor(row.keys[i], kNone, true);
      ASSERT_TRUE(pair) << ch;
      EXPECT_EQ(pair->scan, row.firstScan + i) << ch;
      EXPECT_EQ(pair->character, static_cast<uint8_t>(ch)) << ch;
    }
  }
}

// Each key outside the main block reaches the key table as the PC key at its position.
TEST(BiosKeys, EveryOtherKeyOfThePcKeyboardByPosition) {
  // Keys may share a scan code and differ in the character: keypad 7 and Home both give 0x47, one
  // with '7' and the other with 0. Modifiers can change either half. Ctrl with Left gives 0x73
  // rather than the 0x4B of its position, while Ctrl with keypad Enter keeps 0x1C but gives 0x0A
  // instead of 0x0D.
  const struct {
    SDL_Scancode key;
    KeyModifiers modifiers;
    uint8_t scan;
    uint8_t character;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, kNone, 0x01, 0x1B},
      {SDL_SCANCODE_BACKSPACE, kNone, 0x0E, 0x08},
      {SDL_SCANCODE_TAB, kNone, 0x0F, 0x09},
      {SDL_SCANCODE_RETURN, kNone, 0x1C, 0x0D},
      {SDL_SCANCODE_SPACE, kNone, 0x39, 0x20},
      {SDL_SCANCODE_NONUSBACKSLASH, kNone, 0x56, '\\'},
      {SDL_SCANCODE_F1, kNone, 0x3B, 0x00},
      {SDL_SCANCODE_F5, kNone, 0x3F, 0x00},
      {SDL_SCANCODE_F10, kAlt, 0x71, 0x00},
      {SDL_SCANCODE_KP_7, kNone, 0x47, '7'},
      {SDL_SCANCODE_KP_8, kNone, 0x48, '8'},
      {SDL_SCANCODE_KP_9, kNone, 0x49, '9'},
      {SDL_SCANCODE_KP_4, kNone, 0x4B, '4'},
      {SDL_SCANCODE_KP_5, kNone, 0x4C, '5'},
      {SDL_SCANCODE_KP_6, kNone, 0x4D, '6'},
      {SDL_SCANCODE_KP_1, kNone, 0x4F, '1'},
      {SDL_SCANCODE_KP_2, kNone, 0x50, '2'},
      {SDL_SCANCODE_KP_3, kNone, 0x51, '3'},
      {SDL_SCANCODE_KP_0, kNone, 0x52, '0'},
      {SDL_SCANCODE_KP_PERIOD, kNone, 0x53, '.'},
      {SDL_SCANCODE_KP_MULTIPLY, kNone, 0x37, '*'},
      {SDL_SCANCODE_KP_DIVIDE, kNone, 0x35, '/'},
      {SDL_SCANCODE_KP_MINUS, kNone, 0x4A, '-'},
      {SDL_SCANCODE_KP_PLUS, kShift, 0x4E, '+'},
      {SDL_SCANCODE_KP_ENTER, kCtrl, 0x1C, 0x0A},
      {SDL_SCANCODE_INSERT, kNone, 0x52, 0x00},
      {SDL_SCANCODE_DELETE, kNone, 0x53, 0x00},
      {SDL_SCANCODE_HOME, kNone, 0x47, 0x00},
      {SDL_SCANCODE_END, kNone, 0x4F, 0x00},
      {SDL_SCANCODE_PAGEUP, kNone, 0x49, 0x00},
      {SDL_SCANCODE_PAGEDOWN, kNone, 0x51, 0x00},
      {SDL_SCANCODE_UP, kNone, 0x48, 0x00},
      {SDL_SCANCODE_DOWN, kNone, 0x50, 0x00},
      {SDL_SCANCODE_LEFT, kCtrl, 0x73, 0x00},
      {SDL_SCANCODE_RIGHT, kNone, 0x4D, 0x00},
      {SDL_SCANCODE_PAUSE, kCtrl, 0x00, 0x00},       // Ctrl-Break
      {SDL_SCANCODE_CANCEL, kCtrl, 0x00, 0x00},      // Ctrl-Break as some hosts name it
      {SDL_SCANCODE_SCROLLLOCK, kCtrl, 0x00, 0x00},  // Ctrl-Break without a Pause key
  };
  for (const auto& c : cases) {
    const auto pair = biosKeyFor(c.key, c.modifiers, true);
    ASSERT_TRUE(pair) << SDL_GetScancodeName(c.key);
    // A Ctrl-Break pair of 0x00, 0x00 is still a key press, unlike the empty result ruled out just
    // before.
    EXPECT_EQ(*pair, (KeyPress{c.scan, c.character})) << SDL_GetScancodeName(c.key);
  }
}

TEST(BiosKeys, KeysTheBiosDoesNotDeliver) {
  for (const SDL_Scancode key :
       {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK,
        SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_F11, SDL_SCANCODE_F12, SDL_SCANCODE_F13,
        SDL_SCANCODE_APPLICATION, SDL_SCANCODE_LGUI, SDL_SCANCODE_UNKNOWN})
    EXPECT_FALSE(biosKeyFor(key, kNone, true)) << SDL_GetScancodeName(key);
  // With Ctrl this same key does deliver a pair, so the modifiers must be looked at before it is
  // turned down.
  EXPECT_FALSE(biosKeyFor(SDL_SCANCODE_PAUSE, kNone, true));
}

TEST(BiosKeys, ModifierBitsOfEitherSide) {
  // Each side is tried alone, so a mask that knew only one of the two bits would fail. Caps Lock
  // is in the second set only, which shows that Shift does not imply it.
  const KeyModifiers left = modifiersOf(KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT);
  const KeyModifiers right = modifiersOf(KMOD_RSHIFT | KMOD_RCTRL | KMOD_RALT | KMOD_CAPS);
  EXPECT_TRUE(left.shift && left.ctrl && left.alt && !left.capsLock);
  EXPECT_TRUE(right.shift && right.ctrl && right.alt && right.capsLock);
  // Num Lock and the GUI keys must not spill over into any of these four fields.
  const KeyModifiers none = modifiersOf(KMOD_NUM | KMOD_GUI);
  EXPECT_FALSE(none.shift || none.ctrl || none.alt || none.capsLock);
}

TEST(BiosKeys, HostKeysStayWithTheHost) {
  // F12 and Num Lock are also among the keys biosKeyFor refuses, so no press of them reaches both
  // sides. Return does give a key press, so only Alt may turn it into a host action.
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_F12, kNone), HostAction::Screenshot);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_RETURN, kAlt), HostAction::ToggleFullscreen);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_KP_ENTER, kAlt), HostAction::ToggleFullscreen);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_RETURN, kNone), HostAction::None);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_NUMLOCKCLEAR, kNone), HostAction::ToggleNumLock);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_ESCAPE, kNone), HostAction::None);
}

}  // namespace
}  // namespace projector
