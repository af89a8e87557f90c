#include "platform/sdl/bios_keys.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <string>
#include <vector>

namespace projector {
namespace {

struct KeyCase {
  SDL_Scancode key;
  HostModifiers modifiers;
  bool numLock;
  uint8_t scan;
  uint8_t character;
};

constexpr HostModifiers kNone{};
constexpr HostModifiers kShift{true, false, false, false};
constexpr HostModifiers kCtrl{false, true, false, false};
constexpr HostModifiers kAlt{false, false, true, false};
constexpr HostModifiers kCaps{false, false, false, true};
constexpr HostModifiers kCapsShift{true, false, false, true};

std::string describe(const KeyCase& c) {
  return std::string(SDL_GetScancodeName(c.key)) + (c.modifiers.shift ? " shift" : "") +
         (c.modifiers.ctrl ? " ctrl" : "") + (c.modifiers.alt ? " alt" : "") +
         (c.modifiers.capsLock ? " caps" : "") + (c.numLock ? " numlock" : "");
}

TEST(BiosKeys, PlainKeysGiveTheirMakeCodeAndCharacter) {
  // Every key of the main block by position, row by row; make codes run on within a row.
  struct Row {
    uint8_t firstScan;
    const char* characters;
    std::vector<SDL_Scancode> keys;
  };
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

TEST(BiosKeys, TableOfCombinations) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_ESCAPE, kNone, true, 0x01, 0x1B},
      {SDL_SCANCODE_RETURN, kNone, true, 0x1C, 0x0D},
      {SDL_SCANCODE_BACKSPACE, kNone, true, 0x0E, 0x08},
      {SDL_SCANCODE_TAB, kNone, true, 0x0F, 0x09},
      {SDL_SCANCODE_SPACE, kNone, true, 0x39, 0x20},
      {SDL_SCANCODE_TAB, kShift, true, 0x0F, 0x00},    // Shift-Tab
      {SDL_SCANCODE_C, kCtrl, true, 0x2E, 0x03},       // Ctrl-C
      {SDL_SCANCODE_PAUSE, kCtrl, true, 0x00, 0x00},   // Ctrl-Break
      {SDL_SCANCODE_CANCEL, kCtrl, true, 0x00, 0x00},  // Ctrl-Break as some hosts name it
      {SDL_SCANCODE_F1, kNone, true, 0x3B, 0x00},
      {SDL_SCANCODE_F10, kNone, true, 0x44, 0x00},
      {SDL_SCANCODE_F1, kShift, true, 0x54, 0x00},
      {SDL_SCANCODE_F1, kCtrl, true, 0x5E, 0x00},
      {SDL_SCANCODE_F1, kAlt, true, 0x68, 0x00},   // Alt-F1
      {SDL_SCANCODE_F10, kAlt, true, 0x71, 0x00},  // Alt-F10
      {SDL_SCANCODE_A, kShift, true, 0x1E, 'A'},
      {SDL_SCANCODE_A, kCaps, true, 0x1E, 'A'},
      {SDL_SCANCODE_A, kCapsShift, true, 0x1E, 'a'},
      {SDL_SCANCODE_1, kShift, true, 0x02, '!'},
      {SDL_SCANCODE_1, kCaps, true, 0x02, '1'},  // Caps Lock leaves digits alone
      {SDL_SCANCODE_X, kAlt, true, 0x2D, 0x00},
      {SDL_SCANCODE_1, kAlt, true, 0x78, 0x00},
      {SDL_SCANCODE_KP_MINUS, kNone, true, 0x4A, '-'},
      {SDL_SCANCODE_KP_PLUS, kNone, true, 0x4E, '+'},
      {SDL_SCANCODE_KP_MINUS, kShift, false, 0x4A, '-'},
      {SDL_SCANCODE_KP_PLUS, kCtrl, false, 0x4E, '+'},
      {SDL_SCANCODE_KP_7, kNone, true, 0x47, '7'},  // the keypad with Num Lock on
      {SDL_SCANCODE_KP_8, kNone, true, 0x48, '8'},
      {SDL_SCANCODE_KP_9, kNone, true, 0x49, '9'},
      {SDL_SCANCODE_KP_4, kNone, true, 0x4B, '4'},
      {SDL_SCANCODE_KP_5, kNone, true, 0x4C, '5'},
      {SDL_SCANCODE_KP_6, kNone, true, 0x4D, '6'},
      {SDL_SCANCODE_KP_1, kNone, true, 0x4F, '1'},
      {SDL_SCANCODE_KP_2, kNone, true, 0x50, '2'},
      {SDL_SCANCODE_KP_3, kNone, true, 0x51, '3'},
      {SDL_SCANCODE_KP_0, kNone, true, 0x52, '0'},
      {SDL_SCANCODE_KP_PERIOD, kNone, true, 0x53, '.'},
      {SDL_SCANCODE_KP_MULTIPLY, kNone, true, 0x37, '*'},
      {SDL_SCANCODE_KP_ENTER, kNone, true, 0x1C, 0x0D},
      {SDL_SCANCODE_KP_8, kNone, false, 0x48, 0x00},  // Num Lock off: cursor up
      {SDL_SCANCODE_KP_8, kShift, true, 0x48, 0x00},  // Shift inverts Num Lock
      {SDL_SCANCODE_KP_8, kShift, false, 0x48, '8'},
      {SDL_SCANCODE_UP, kNone, true, 0x48, 0x00},  // grey keys ignore Num Lock
      {SDL_SCANCODE_DELETE, kNone, true, 0x53, 0x00},
      {SDL_SCANCODE_LEFT, kCtrl, true, 0x73, 0x00},
      {SDL_SCANCODE_PAGEUP, kCtrl, true, 0x84, 0x00},
  };
  for (const KeyCase& c : cases) {
    const auto pair = biosKeyFor(c.key, c.modifiers, c.numLock);
    ASSERT_TRUE(pair) << describe(c);
    EXPECT_EQ(*pair, (KeyPress{c.scan, c.character})) << describe(c);
  }
}

TEST(BiosKeys, KeysTheBiosDoesNotDeliver) {
  const std::pair<SDL_Scancode, HostModifiers> cases[] = {
      {SDL_SCANCODE_LSHIFT, kNone},   {SDL_SCANCODE_LCTRL, kCtrl},
      {SDL_SCANCODE_CAPSLOCK, kNone}, {SDL_SCANCODE_NUMLOCKCLEAR, kNone},
      {SDL_SCANCODE_F11, kNone},      {SDL_SCANCODE_F12, kNone},
      {SDL_SCANCODE_PAUSE, kNone},    {SDL_SCANCODE_TAB, kAlt},
      {SDL_SCANCODE_KP_7, kAlt},      {SDL_SCANCODE_UP, kCtrl}};
  for (const auto& [key, modifiers] : cases)
    EXPECT_FALSE(biosKeyFor(key, modifiers, true)) << SDL_GetScancodeName(key);
  EXPECT_FALSE(biosKeyFor(SDL_SCANCODE_KP_5, kNone, false));
}

TEST(BiosKeys, HostKeysStayWithTheHost) {
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_F12, kNone), HostAction::Screenshot);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_RETURN, kAlt), HostAction::ToggleFullscreen);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_KP_ENTER, kAlt), HostAction::ToggleFullscreen);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_RETURN, kNone), HostAction::None);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_NUMLOCKCLEAR, kNone), HostAction::ToggleNumLock);
  EXPECT_EQ(hostActionFor(SDL_SCANCODE_ESCAPE, kNone), HostAction::None);
}

}  // namespace
}  // namespace projector
