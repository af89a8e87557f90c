/*
 * Checks how a list of argument strings becomes a CommandLine, and what the built program prints
 * and returns for some of them. Tests of accepted input go through parsed(), which shows the
 * parser's message if a parse fails; the test of mistakes calls parseCommandLine itself, because
 * it needs the empty result and the error text together. The tables pair an argument list with the
 * expected tail, with a function that edits a default CommandLine, or with a piece of the error
 * text. The last test runs PROJECTOR_BINARY and compares its whole output and its exit status.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace projector {
namespace {

// A refusal is recorded as a failure that does not stop the test, and the caller then gets a
// default CommandLine, so no test reads an empty optional.
CommandLine parsed(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<CommandLine> cl = parseCommandLine(args, error);
  EXPECT_TRUE(cl.has_value()) << error;
  return cl.value_or(CommandLine{});
}

// Options and words of the tail are interleaved, with values given both ways, so a value left
// behind or a word swallowed by an option would show in the tail.
TEST(CommandLine, OurOptionsAndThePlayersTail) {
  const CommandLine cl =
      parsed({"T=50", "--headless", "--dir", "show", "R=1", "--max-ticks=90", "--drive", "d=/m",
              "--keys=k.txt", "--no-aspect", "--scale", "3", "K=0"});
  EXPECT_EQ(cl.tail, "T=50 R=1 K=0");
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.dir, "show");
  EXPECT_EQ(cl.maxTicks, 90u);
  // The next line reads drives[0], so an empty list has to stop the test here.
  ASSERT_EQ(cl.drives.size(), 1u);
  // The letter is given as d and kept as D.
  EXPECT_EQ(cl.drives[0], (std::pair<char, std::string>{'D', "/m"}));
  EXPECT_EQ(cl.keysFile, "k.txt");
  EXPECT_FALSE(cl.aspect);
  EXPECT_EQ(cl.scale, 3);
  EXPECT_FALSE(cl.playFile.has_value());
}

// Whatever an argument without "--" looks like, it reaches the player's switch scanner as it
// stands, in its place, one blank between words.
TEST(CommandLine, EveryArgumentWithoutTwoDashesIsPartOfTheTail) {
  // An empty argument still counts as a word: "t=50", "", "r=1" join to "t=50", two blanks, "r=1".
  // No arguments at all give an empty tail.
  const struct {
    std::vector<std::string> args;
    const char* tail;
  } cases[] = {
      {{"-R=1", "/T=50", "R=1", "t=50"}, "-R=1 /T=50 R=1 t=50"},
      {{"-h", "-v", "-", "-5", "-RT"}, "-h -v - -5 -RT"},
      {{"/?", "--headless", "-K=0", "--mute", "p=p"}, "/? -K=0 p=p"},
      {{"--scale", "2", "-R=1", "--ega", "/T=5"}, "-R=1 /T=5"},
      {{"t=50", "", "r=1"}, "t=50  r=1"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.args).tail, c.tail);
}

TEST(CommandLine, ValuesGoWithAnEqualsSignOrAsTheNextArgument) {
  const struct {
    std::vector<std::string> args;
    // Makes on a default CommandLine just the changes that the arguments should cause. A compared
    // field it leaves alone must still have its default after the parse.
    void (*expect)(CommandLine&);
  } cases[] = {
      {{"--dir=a b"}, [](CommandLine& c) { c.dir = "a b"; }},
      {{"--dir", "a b"}, [](CommandLine& c) { c.dir = "a b"; }},
      // A value is taken whatever it looks like.
      {{"--dir", "-R=1"}, [](CommandLine& c) { c.dir = "-R=1"; }},
      {{"--dir", "--mute"}, [](CommandLine& c) { c.dir = "--mute"; }},
      {{"--dir=x=y"}, [](CommandLine& c) { c.dir = "x=y"; }},
      {{"--play=A.SEQ", "--script", "S.SHW"},
       [](CommandLine& c) {
         c.playFile = "A.SEQ";
         c.scriptFile = "S.SHW";
       }},
      // Given twice, the last one holds.
      {{"--max-ticks", "7", "--max-ticks=9"}, [](CommandLine& c) { c.maxTicks = 9; }},
      {{"--scale=16"}, [](CommandLine& c) { c.scale = 16; }},
      {{"--scale", "1"}, [](CommandLine& c) { c.scale = 1; }},
      {{"--drive=e=/x", "--drive", "D=/m"},
       [](CommandLine& c) {
         // Different letters add up in the order given, where a repeated single value such as
         // --max-ticks is replaced.
         c.drives = {{'E', "/x"}, {'D', "/m"}};
       }},
      {{"--no-aspect", "--aspect"}, [](CommandLine& c) { c.aspect = true; }},
      {{"--max-seconds=2.5"}, [](CommandLine& c) { c.maxSeconds = 2.5; }},
  };
  for (const auto& c : cases) {
    const CommandLine cl = parsed(c.args);
    CommandLine expected;
    c.expect(expected);
    const std::string what = c.args.front();
    // No row changes expected.tail, so this also shows that a value such as -R=1 after --dir is
    // not left in the tail as well.
    EXPECT_EQ(cl.tail, expected.tail) << what;
    EXPECT_EQ(cl.dir, expected.dir) << what;
    EXPECT_EQ(cl.playFile, expected.playFile) << what;
    EXPECT_EQ(cl.scriptFile, expected.scriptFile) << what;
    EXPECT_EQ(cl.maxTicks, expected.maxTicks) << what;
    EXPECT_EQ(cl.scale, expected.scale) << what;
    EXPECT_EQ(cl.drives, expected.drives) << what;
    EXPECT_EQ(cl.aspect, expected.aspect) << what;
    EXPECT_EQ(cl.maxSeconds, expected.maxSeconds) << what;
  }
}

TEST(CommandLine, MistakesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    // A piece of the message, not always the whole. Of the numbers, 99999999999999999999 is more
    // than 64 bits can hold, and 3000000000 is above the largest signed 32-bit value, 2147483647;
    // both must be refused as numbers, not wrapped into range. --head shows that the beginning of
    // a longer option's name is not accepted for it.
    const char* says;
  } cases[] = {
      {{"--dir"}, "--dir needs a value"},
      {{"R=1", "--keys"}, "--keys needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--max-ticks", "12x"}, "--max-ticks needs a whole number, not '12x'"},
      {{"--max-ticks=-1"}, "--max-ticks needs a whole number, not '-1'"},
      {{"--max-ticks="}, "--max-ticks needs a whole number"},
      {{"--max-ticks=99999999999999999999"}, "--max-ticks needs a whole number"},
      {{"--scale", "17"}, "--scale needs a whole number from 1 to 16"},
      {{"--scale=0"}, "--scale needs a whole number from 1 to 16"},
      {{"--scale", "3000000000"}, "--scale needs a whole number from 1 to 16"},
      {{"--max-seconds", "0"}, "--max-seconds needs a number of seconds above 0, not '0'"},
      {{"--max-seconds=1e3"}, "--max-seconds needs a number of seconds above 0"},
      {{"--max-seconds", "-2"}, "--max-seconds needs a number of seconds above 0"},
      {{"--drive", "D:/m"}, "--drive needs LETTER=DIR"},
      {{"--drive", "1=/m"}, "--drive needs LETTER=DIR"},
      // An empty name names nothing; `--dir=` is that, not the argument after it.
      {{"--dir=", "R=1"}, "--dir needs a folder, not an empty name"},
      {{"--dir", ""}, "--dir needs a folder, not an empty name"},
      {{"--show-folder="}, "--show-folder needs a folder, not an empty name"},
      {{"--drive", ""}, "--drive needs LETTER=DIR, such as D=/media/disk, not an empty name"},
      {{"--drive=d="}, "--drive needs a folder after d=, not an empty name"},
      {{"--play", ""}, "--play needs a file, not an empty name"},
      {{"--stats="}, "--stats needs a file, not an empty name"},
      {{"--export", ""}, "--export needs a file, not an empty name"},
      {{"--colour"}, "unknown option --colour"},
      {{"--colour=red", "R=1"}, "unknown option --colour (see --help)"},
      {{"--Headless"}, "unknown option --Headless"},
      {{"--head"}, "unknown option --head"},
      {{"--"}, "unknown option --"},
      {{"---x"}, "unknown option ---x"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so the text of an earlier mistake cannot satisfy a later row.
    std::string error;
    EXPECT_FALSE(parseCommandLine(c.args, error).has_value()) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << " -> " << error;
  }
}

TEST(CommandLine, HelpListsEveryOptionAndWinsOverMistakes) {
  const std::string help = usageText();
  // The two blanks in front and the one behind tie each match to an entry in the option list, not
  // to a mention inside a sentence.
  for (const char* line : {"  --dir DIR ", "  --drive X=DIR ", "  --max-ticks N ", "  --scale N ",
                           "  --no-aspect ", "  --help ", "  --version "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
  }
  EXPECT_TRUE(parsed({"R=1", "--help"}).help);
  // Both mistakes stand before --help, so the parser may not give up at the first one it meets.
  EXPECT_TRUE(parsed({"--scale=99", "--colour", "--help"}).help);
  EXPECT_TRUE(parsed({"--version"}).version);
}

// Asking for help or the version ends with status 0, a mistake with status 2. The outputs are
// compared whole, so one additional line would fail the test.
TEST(CommandLine, TheProgramAnswersHelpVersionAndMistakes) {
  const testing::CommandResult help = testing::runCommand(PROJECTOR_BINARY, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output, usageText());
  const testing::CommandResult version = testing::runCommand(PROJECTOR_BINARY, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "projector 0.1.0\n");
  const testing::CommandResult wrong = testing::runCommand(PROJECTOR_BINARY, "--scale 0");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.output, "projector: --scale needs a whole number from 1 to 16, not '0'\n");
  // R=1 alone would be accepted; one unknown option refuses the whole line, and the message is all
  // that is printed.
  const testing::CommandResult unknown = testing::runCommand(PROJECTOR_BINARY, "--fast R=1");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.output, "projector: unknown option --fast (see --help)\n");
}

}  // namespace
}  // namespace projector
