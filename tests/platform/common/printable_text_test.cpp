// Names from outside on a terminal: nothing in them can act as a command or garble the text.
#include "platform/common/printable_text.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

TEST(PrintableText, ControlBytesAndBrokenUtf8AreEscapedTextStays) {
  using namespace std::string_literals;
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      {"C:ZEP00.SEQ", "C:ZEP00.SEQ"},
      {"..\\..\\etc\\passwd ~!@#$%^&*()", "..\\..\\etc\\passwd ~!@#$%^&*()"},
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},  // a terminal's title command
      {"\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},
      {"a\nprojector: fine\r", "a\\x0Aprojector: fine\\x0D"},
      {"tab\there"s + '\0' + "nul\x7f", "tab\\x09here\\x00nul\\x7F"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x86", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x86"},
      {"\xc2\x9bm \xc2\x85", "\\xC2\\x9Bm \\xC2\\x85"},  // C1 controls in UTF-8
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},                  // the first code point after them
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\x9bm", "\\x9Bm"},                                      // an 8-bit CSI
      {"\xc3", "\\xC3"},                                        // cut short at the end
      {"\xc3(", "\\xC3("},                                      // cut short by a printable byte
      {"\xe2\x82", "\\xE2\\x82"},                               // three bytes cut short
      {"\xc0\xaf \xe0\x80\xaf", "\\xC0\\xAF \\xE0\\x80\\xAF"},  // overlong '/'
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},             // past U+10FFFF
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},                 // U+10FFFF itself
      {"\\x1B", "\\x1B"},                                       // already escaped: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.given), c.shown) << c.given;
  EXPECT_EQ(printableText("one\ntwo\x1b\n", LineBreaks::Keep), "one\ntwo\\x1B\n");
}

}  // namespace
}  // namespace projector
