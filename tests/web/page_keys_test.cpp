// The page's keys: KeyboardEvent codes with their modifiers onto the one PC keyboard table,
// and the key script of the page's address.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/web/dom_keys.h"
#include "platform/web/page_options.h"

namespace projector {
namespace {

using namespace dom_modifier;

// One key event and what it must give. An empty pair means that the event gives no key at all,
// which is not the same as a pair of zeros.
struct DomCase {
  const char* code;
  int modifiers;
  bool numLock;
  std::optional<KeyPress> pair;
};

TEST(PageKeys, KeyboardEventCodesGiveTheBiosPairs) {
  // Caps Lock and Shift cancel out, so A comes out small. Num Lock decides whether Numpad7 carries
  // its digit or a zero character, with the same scan code, but leaves the minus key alone. Ctrl
  // with Pause gives a real pair of zeros, while Pause alone gives nothing.
  const DomCase cases[] = {
      {"KeyA", 0, true, KeyPress{0x1E, 'a'}},
      {"KeyA", kShift, true, KeyPress{0x1E, 'A'}},
      {"KeyA", kCapsLock | kShift, true, KeyPress{0x1E, 'a'}},
      {"KeyC", kCtrl, true, KeyPress{0x2E, 0x03}},
      {"Equal", kShift, true, KeyPress{0x0D, '+'}},
      {"Quote", 0, true, KeyPress{0x28, '\''}},
      {"Backquote", 0, true, KeyPress{0x29, '`'}},
      {"IntlBackslash", 0, true, KeyPress{0x56, '\\'}},
      {"Enter", 0, true, KeyPress{0x1C, 0x0D}},
      {"NumpadEnter", 0, true, KeyPress{0x1C, 0x0D}},
      {"Numpad7", 0, true, KeyPress{0x47, '7'}},
      {"Numpad7", 0, false, KeyPress{0x47, 0x00}},
      {"NumpadAdd", 0, true, KeyPress{0x4E, '+'}},
      {"NumpadSubtract", kShift, false, KeyPress{0x4A, '-'}},
      {"ArrowUp", 0, true, KeyPress{0x48, 0x00}},
      {"PageDown", 0, true, KeyPress{0x51, 0x00}},
      {"F1", kAlt, true, KeyPress{0x68, 0x00}},
      {"F10", 0, true, KeyPress{0x44, 0x00}},
      {"Pause", kCtrl, true, KeyPress{0x00, 0x00}},
      {"Escape", 0, true, KeyPress{0x01, 0x1B}},
      {"Pause", 0, true, std::nullopt},
      {"F12", 0, true, std::nullopt},
      {"ShiftLeft", kShift, true, std::nullopt},
      {"MetaLeft", 0, true, std::nullopt},
      {"", 0, true, std::nullopt},
  };
  for (const DomCase& c : cases)
    EXPECT_EQ(biosKeyForDomCode(c.code, c.modifiers, c.numLock), c.pair)
        << c.code << " with modifiers " << c.modifiers;
}

TEST(PageKeys, TheAddressKeyScriptReadsAsTheNativeOne) {
  std::string error;
  // The empty item between the two commas is skipped, so three keys remain. Times are in
  // milliseconds and may have a fraction: 7000.5 becomes 7,000,500 microseconds. A key is given by
  // name or as a scan code and character.
  const auto keys = keysOfQuery("2500:Space,,7000.5:KP-Plus,12000:0x2E/0x03", error);
  ASSERT_TRUE(keys) << error;
  ASSERT_EQ(keys->size(), 3u);
  EXPECT_EQ((*keys)[0].atMicros, 2500000u);
  EXPECT_EQ((*keys)[1].atMicros, 7000500u);
  EXPECT_EQ((*keys)[1].key, (KeyPress{0x4E, '+'}));
  EXPECT_EQ((*keys)[2].key, (KeyPress{0x2E, 0x03}));
  // An empty script is valid and gives an empty list, not a missing one.
  EXPECT_TRUE(keysOfQuery("", error) && keysOfQuery("", error)->empty());

  for (const char* bad : {"1500", "100:Nope", "x:Escape", "100:Escape\n200 Enter"}) {
    // Cleared each time, so that an earlier message cannot stand in for one that was not written.
    error.clear();
    EXPECT_FALSE(keysOfQuery(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_EQ(microsOfMillis("1500.25"), 1500250u);
  for (const char* bad : {"", "soon", "1500 2000", "100\n200"}) EXPECT_FALSE(microsOfMillis(bad));
}

}  // namespace
}  // namespace projector
