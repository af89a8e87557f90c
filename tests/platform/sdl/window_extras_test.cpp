// The window's own additions around the show: where screenshots go, the note in the title,
// the icon.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/sdl/screenshot_folder.h"
#include "platform/sdl/title_notice.h"
#include "platform/sdl/window_icon.h"

namespace projector {
namespace {

TEST(ScreenshotFolder, ThePicturesFolderAsTheDesktopNamesIt) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    std::optional<std::string> userDirs;
    const char* folder;
  };
  const std::string dirs =
      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  // Together the rows fix an order: a usable line in the file text, then the environment variable,
  // then Pictures under HOME. The unquoted row sets no variable, so it falls through to the last
  // step.
  const Case cases[] = {
      {"user-dirs.dirs, under $HOME", {{"HOME", "/home/ann"}}, dirs, "/home/ann/Bilder"},
      {"user-dirs.dirs wins over the environment",
       {{"HOME", "/home/ann"}, {"XDG_PICTURES_DIR", "/elsewhere"}}, dirs, "/home/ann/Bilder"},
      {"an absolute folder", {{"HOME", "/home/ann"}},
       "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
      {"the environment when the file names none",
       {{"HOME", "/home/ann"}, {"XDG_PICTURES_DIR", "/elsewhere"}}, "XDG_MUSIC_DIR=\"$HOME/M\"\n",
       "/elsewhere"},
      {"~/Pictures when nothing says", {{"HOME", "/home/ann"}}, std::nullopt, "/home/ann/Pictures"},
      {"a line that does not read is passed over", {{"HOME", "/home/ann"}},
       "XDG_PICTURES_DIR=$HOME/unquoted\n", "/home/ann/Pictures"},
  };
  for (const Case& c : cases) {
    // Stands in for the process environment, so the result does not depend on the machine that
    // runs the test. A variable absent from the map reads as unset, not as empty.
    const auto variable = [&c](const char* name) -> std::optional<std::string> {
      const auto it = c.environment.find(name);
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(picturesFolder(variable, c.userDirs), c.folder) << c.name;
  }
}

TEST(TitleNotice, KeepsTheTitleValidUtf8WhateverThePathHolds) {
  EXPECT_EQ(titleWithNotice("projector - ZEP00.SEQ", "screenshot /home/ann/Bilder/projector-001.png"),
            "projector - ZEP00.SEQ - screenshot /home/ann/Bilder/projector-001.png");
  // Well-formed two-byte characters pass unchanged. In the next check each bad byte gets its own
  // question mark, so the cut E2 82 gives two.
  EXPECT_EQ(titleWithNotice("projector", "\xC3\xA9t\xC3\xA9"), "projector - \xC3\xA9t\xC3\xA9");
  // A lone continuation byte, a cut character, an overlong form, a control code.
  EXPECT_EQ(titleWithNotice("t", "a\x80" "b\xE2\x82" "c\xC0\xAF" "d\n"), "t - a?b??c??d?");
}

TEST(WindowIcon, IsOpaqueWhereItDrawsAndClearAroundIt) {
  // The probe points are fractions of the size, so both icons are tested at matching spots: the
  // screen at (24, 12) for 32 and at (48, 24) for 64.
  for (const int size : {32, 64}) {
    const std::vector<uint8_t> rgba = windowIconRgba(size);
    // Stops on a wrong size, since the reads below index the vector unchecked.
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * 4);
    // Four bytes a pixel, row by row, alpha last: (24, 12) at size 32 is byte (12 * 32 + 24) * 4 +
    // 3 = 1635.
    const auto alphaAt = [&](int x, int y) { return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 0) << size;                          // a corner stays clear
    EXPECT_EQ(alphaAt(size * 3 / 4, size * 3 / 8), 255) << size;  // the screen
    EXPECT_EQ(alphaAt(size / 4, size * 5 / 8), 255) << size;      // the projector's body
  }
}

}  // namespace
}  // namespace projector
