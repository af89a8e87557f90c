/*
 * Checks how a plain list of file names decides what to play, and the text that offers the user a
 * choice. The list goes through chooseShow, whose result either names what to play or carries
 * sorted choices and missing files for describeChoice to print as command lines. The last test
 * ties the list of built-in files to the script itself, so that the two cannot drift apart.
 */
#include "platform/common/show_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "authoring/script_text.h"
#include "startup/built_in_block.h"

namespace projector {
namespace {

// Gives a folder listing with the whole built-in show after the names in `more`. The lower-case
// form tests that those files are recognised whatever their case.
std::vector<std::string> builtInFilesAnd(std::vector<std::string> more, bool lowerCase = false) {
  std::vector<std::string> names(more.begin(), more.end());
  for (const std::string_view name : builtInShowFiles()) {
    std::string n(name);
    // The inner cast matters because std::tolower takes only unsigned char values and EOF.
    if (lowerCase)
      for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(n);
  }
  return names;
}

TEST(ShowFolder, TheRuleInItsThreeSteps) {
  using Kind = ShowChoice::Kind;
  struct Case {
    const char* name;
    std::vector<std::string> files;
    Kind kind;
    std::string script;
    std::vector<std::string> choices;
  };
  // Choices list the scripts first and then the sequences, each group sorted, whatever the order
  // of the input. An extension need not be SHW for a script, as intro.sh1 shows, but the four
  // letters of X.SHOW rule it out.
  const Case cases[] = {
      {"the built-in show's files, with a tour beside them",
       builtInFilesAnd({"DEMO.SHW", "README.TXT"}), Kind::BuiltIn, "", {}},
      {"the built-in show's files in lower case", builtInFilesAnd({}, true), Kind::BuiltIn, "", {}},
      {"one show script and its sequences",
       {"TOUR.SHW", "A.SEQ", "b.seq", "notes.txt"}, Kind::Script, "TOUR.SHW", {}},
      {"a show script with an extension of its own", {"intro.sh1", "A.SEQ"}, Kind::Script,
       "intro.sh1", {}},
      {"several show scripts",
       {"TWO.SHW", "ONE.SHW", "A.SEQ"}, Kind::Choose, "", {"ONE.SHW", "TWO.SHW", "A.SEQ"}},
      {"only sequences", {"B.SEQ", "A.SEQ", "picture.png"}, Kind::Choose, "", {"A.SEQ", "B.SEQ"}},
      {"names the player cannot open do not count",
       {"LONGER NAME.SHW", "TOOLONGNAME.SHW", "X.SHOW", "ONE.SHW"}, Kind::Script, "ONE.SHW", {}},
      {"nothing to play", {"readme.txt"}, Kind::Choose, "", {}},
  };
  for (const Case& c : cases) {
    const ShowChoice choice = chooseShow(c.files);
    EXPECT_EQ(choice.kind, c.kind) << c.name;
    EXPECT_EQ(choice.script, c.script) << c.name;
    EXPECT_EQ(choice.choices, c.choices) << c.name;
  }
}

TEST(ShowFolder, AFolderThatLacksAFewBuiltInFilesSaysWhich) {
  std::vector<std::string> files = builtInFilesAnd({"DEMO.SHW", "OTHER.SHW"});
  // One name fewer is enough to turn the built-in show into a choice, with the gap reported in
  // `missing`.
  std::erase(files, "ZEP13.SEQ");
  const ShowChoice choice = chooseShow(files);
  ASSERT_EQ(choice.kind, ShowChoice::Kind::Choose);
  EXPECT_EQ(choice.missing, std::vector<std::string>{"ZEP13.SEQ"});
  const std::string text = describeChoice(choice, "show");
  EXPECT_NE(text.find("projector --dir show --script show/DEMO.SHW"), std::string::npos) << text;
  EXPECT_NE(text.find("projector --play show/ZEP00.SEQ"), std::string::npos) << text;
  EXPECT_NE(text.find("not there: ZEP13.SEQ"), std::string::npos) << text;
  EXPECT_NE(describeChoice(chooseShow({}), "empty").find("no show script"), std::string::npos);
}

TEST(ShowFolder, TheChoiceListsNamesWithTheirControlBytesEscapedOneALine) {
  const std::string text =
      describeChoice(chooseShow({"A\nB.SHW", "\x1b[2J.SHW", "Z.SEQ"}), "f\x1bx");
  // The sort works on the raw names, not the escaped text: byte 1B comes before the letter A,
  // while a printed backslash would come after it.
  EXPECT_EQ(text,
            "f\\x1Bx holds more than one show; choose one:\n"
            "  projector --dir f\\x1Bx --script f\\x1Bx/\\x1B[2J.SHW\n"
            "  projector --dir f\\x1Bx --script f\\x1Bx/A\\x0AB.SHW\n"
            "  projector --play f\\x1Bx/Z.SEQ\n");
  EXPECT_EQ(describeChoice(chooseShow({"ONE.SEQ", "notes.txt"}), "f"),
            "f holds no show script, and one sequence file:\n  projector --play f/ONE.SEQ\n");
}

TEST(ShowFolder, TheBuiltInFilesAreWhatTheBuiltInScriptLoads) {
  const std::span<const uint8_t> area = builtInScriptArea(builtInDataBlock());
  const std::string text = authoring::decompileScript(area);
  std::vector<std::string> loaded;
  // The backslash before the closing quote keeps the bracket and quote from ending the raw string
  // early; to the regex it is still a plain quote. Group 2 is the file name.
  const std::regex load(R"((LOAD|CHAIN|PRELOAD) "([^"]+)\")");
  for (std::sregex_iterator it(text.begin(), text.end(), load), end; it != end; ++it) {
    const std::string name = (*it)[2];
    // Repeats are dropped but the order of first use is kept, because the comparison below is
    // between ordered lists.
    if (std::find(loaded.begin(), loaded.end(), name) == loaded.end()) loaded.push_back(name);
  }
  const std::span<const std::string_view> files = builtInShowFiles();
  EXPECT_EQ(loaded, std::vector<std::string>(files.begin(), files.end()));
}

}  // namespace
}  // namespace projector
