#include "app/command_line.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

CommandLine parsed(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<CommandLine> cl = parseCommandLine(args, error);
  EXPECT_TRUE(cl.has_value()) << error;
  return cl.value_or(CommandLine{});
}

TEST(CommandLine, OurOptionsAndThePlayersTail) {
  const CommandLine cl =
      parsed({"T=50", "--headless", "--dir", "show", "R=1", "--max-ticks=90", "--drive", "d=/m",
              "--keys=k.txt", "--no-aspect", "--scale", "3", "K=0"});
  EXPECT_EQ(cl.tail, "T=50 R=1 K=0");
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.dir, "show");
  EXPECT_EQ(cl.maxTicks, 90u);
  ASSERT_EQ(cl.drives.size(), 1u);
  EXPECT_EQ(cl.drives[0], (std::pair<char, std::string>{'D', "/m"}));
  EXPECT_EQ(cl.keysFile, "k.txt");
  EXPECT_FALSE(cl.aspect);
  EXPECT_EQ(cl.scale, 3);
  EXPECT_FALSE(cl.playFile.has_value());
}

TEST(CommandLine, MistakesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--dir"}, "--dir needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--max-ticks", "12x"}, "--max-ticks needs a whole number, not '12x'"},
      {{"--max-ticks="}, "--max-ticks needs a whole number"},
      {{"--scale", "17"}, "--scale needs a whole number from 1 to 16"},
      {{"--scale=0"}, "--scale needs a whole number from 1 to 16"},
      {{"--drive", "D:/m"}, "--drive needs LETTER=DIR"},
      {{"--drive", "1=/m"}, "--drive needs LETTER=DIR"},
      {{"--colour"}, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseCommandLine(c.args, error).has_value()) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << " -> " << error;
  }
}

}  // namespace
}  // namespace projector
