// Outputs of one run that would write over each other: refused before the show, whatever way
// the two names spell the one file.
#include "app/output_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scratch_folder.h"

namespace projector {
namespace {

namespace fs = std::filesystem;

// Gives the message about two outputs that name one file, or nothing when there is no clash. The
// words are split at white space and quotes mean nothing here, so a path with a blank in it would
// fall apart. Arguments that do not parse are recorded as a failure and also give nothing.
std::optional<std::string> clashOf(const std::string& arguments) {
  std::vector<std::string> args;
  std::istringstream words(arguments);
  for (std::string w; words >> w;) args.push_back(w);
  std::string error;
  const auto cl = parseCommandLine(args, error);
  EXPECT_TRUE(cl) << arguments << ": " << error;
  return cl ? sameOutputTwice(*cl) : std::nullopt;
}

TEST(OutputNames, TwoOutputsOfOneFileAreRefusedNamingBoth) {
  testing::ScratchFolder scratch("output-names");
  const std::string d = scratch.path().string();
  // link leads to the folder real, so link/s.json and real/s.json are one file even though no
  // s.json has been made there.
  fs::create_directories(scratch / "real");
  fs::create_directory_symlink(scratch / "real", scratch / "link");
  std::ofstream(scratch / "a.json") << "{}";
  // A hard link is a second name of the same file, with no path that leads from one name to the
  // other: comparing resolved paths cannot find this clash.
  fs::create_hard_link(scratch / "a.json", scratch / "hard.json");
  fs::create_symlink(scratch / "a.json", scratch / "soft.json");
  const std::string here = fs::current_path().string();
  struct Case {
    std::string arguments;
    const char* says;  // nullptr: each output has a file of its own
  };
  // The message has its own order of options: --screenshot given first is still named after
  // --dump-screen. An export pattern stands for many files: %05d writes 2 as 00002, so
  // fr/00002.png clashes and fr/2.png does not, nor does fr/00000.png. Devices such as /dev/null
  // may be shared.
  const Case cases[] = {
      {"--screenshot a.png --dump-screen a.png", "--dump-screen a.png and --screenshot a.png"},
      {"--audio x.wav --stats x.wav", "--stats x.wav and --audio x.wav name the same file"},
      {"--export f.gif --frame-log f.gif", "--frame-log f.gif and --export f.gif"},
      {"--stats ./s.json --frame-log s.json", "--stats ./s.json and --frame-log s.json"},
      {"--stats sub/../s.json --audio s.json", "--stats sub/../s.json and --audio s.json"},
      {"--stats s.json --audio " + here + "/s.json", "name the same file"},
      {"--stats " + d + "/link/s.json --frame-log " + d + "/real/s.json", "name the same file"},
      {"--stats " + d + "/a.json --frame-log " + d + "/hard.json", "name the same file"},
      {"--stats " + d + "/soft.json --screenshot " + d + "/a.json", "name the same file"},
      {"--export fr/%05d.png --frame-log fr/timeline.txt",
       "--frame-log fr/timeline.txt and --export fr/%05d.png (its timeline.txt)"},
      {"--export fr/%05d.png --screenshot fr/00002.png",
       "--screenshot fr/00002.png and --export fr/%05d.png (one of its frames)"},
      {"--export fr/f%d.png --dump-screen ./fr/f12.png", "(one of its frames)"},
      // Not the same file.
      {"--stats a.json --frame-log b.log --audio a.wav --screenshot a.png --dump-screen a",
       nullptr},
      {"--stats A.json --frame-log a.json", nullptr},
      {"--stats /dev/null --frame-log /dev/null --audio /dev/null", nullptr},
      {"--stats /dev/stdout --frame-log /dev/stdout", nullptr},
      {"--export fr/%05d.png --screenshot fr/2.png --stats fr/00000.png", nullptr},
      {"--export fr/%05d.png --frame-log timeline.txt", nullptr},
      {"--stats " + d + "/a.json --frame-log " + d + "/real/a.json", nullptr},
  };
  for (const Case& c : cases) {
    const auto clash = clashOf(c.arguments);
    if (!c.says) {
      // The message, and with it *clash, is evaluated only when the expectation fails, that is
      // when there is a clash to print.
      EXPECT_FALSE(clash) << c.arguments << ": " << *clash;
      continue;
    }
    // Stops the test when no clash was found, since the next line reads through the optional.
    ASSERT_TRUE(clash) << c.arguments;
    EXPECT_NE(clash->find(c.says), std::string::npos) << c.arguments << ": " << *clash;
  }
}

}  // namespace
}  // namespace projector
