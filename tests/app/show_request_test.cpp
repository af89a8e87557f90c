// What the player makes of a path it is given (a folder or file dropped on the window, or
// --show-folder): the show it plays, or what the person is told.
#include "app/show_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/common/show_folder.h"

namespace projector {
namespace {

namespace fs = std::filesystem;

// Makes a fresh directory under the system's temporary one for each test and deletes it with its
// contents afterwards, so the folders one test builds cannot change what another finds.
class ShowRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "show-request-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so it needs a writable string;
    // root_ takes the name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path folder(const std::string& name, const std::vector<std::string>& files) const {
    const fs::path at = root_ / name;
    fs::create_directories(at);
    for (const std::string& file : files) std::ofstream(at / file) << "SEQ";
    return at;
  }

  fs::path root_;
};

TEST_F(ShowRequests, APathDroppedOrGivenPlaysByTheShowFolderRule) {
  // A folder with all the built-in files counts as the built-in show. DEMO.SHW is added to prove
  // that a lone script does not win over this: neither scriptFile nor playFile may be set below.
  std::vector<std::string> builtIn(builtInShowFiles().begin(), builtInShowFiles().end());
  builtIn.push_back("DEMO.SHW");
  const fs::path demo = folder("demo", builtIn);
  const fs::path tour = folder("tour", {"TOUR.SHW", "A.SEQ"});
  CommandLine given;
  given.tail = "R=1";
  given.playFile = "OLD.SEQ";  // what played before the drop gives way
  std::string message;

  const auto builtInShow = commandLineFor(demo, given, message);
  ASSERT_TRUE(builtInShow) << message;
  EXPECT_EQ(builtInShow->dir, demo.string());
  EXPECT_FALSE(builtInShow->playFile || builtInShow->scriptFile);
  EXPECT_EQ(builtInShow->tail, "R=1");

  // With a single .SHW in the folder that script is the show, although a sequence lies beside it.
  const auto script = commandLineFor(tour, given, message);
  ASSERT_TRUE(script) << message;
  EXPECT_EQ(script->dir, tour.string());
  EXPECT_EQ(script->scriptFile, (tour / "TOUR.SHW").string());

  const auto sequence = commandLineFor(tour / "A.SEQ", given, message);
  ASSERT_TRUE(sequence) << message;
  EXPECT_EQ(sequence->playFile, (tour / "A.SEQ").string());
  // The result is taken one step further: prepareShow reduces the full path to the bare name A.SEQ
  // and makes the sequence's folder drive C.
  std::string error;
  const auto request = prepareShow(*sequence, error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->setup.playName, "A.SEQ");
  EXPECT_EQ(request->drives.folders.at('C'), tour);

  const auto droppedScript = commandLineFor(tour / "TOUR.SHW", given, message);
  ASSERT_TRUE(droppedScript) << message;
  EXPECT_EQ(droppedScript->scriptFile, (tour / "TOUR.SHW").string());
  EXPECT_EQ(droppedScript->dir, tour.string());
}

TEST_F(ShowRequests, WhatIsNoShowIsToldAndPlaysNothing) {
  // Two scripts, or two sequences without a script, leave the choice open, so the path is refused
  // and the message offers commands to type instead.
  const fs::path several = folder("several", {"ONE.SHW", "TWO.SHW", "A.SEQ"});
  const fs::path sequences = folder("sequences", {"A.SEQ", "B.SEQ"});
  std::ofstream(root_ / "notes.txt") << "text";
  struct Case {
    fs::path path;
    std::string says;
  };
  const Case cases[] = {
      {several, "projector --dir " + several.string() + " --script " + several.string() + "/ONE.SHW"},
      {sequences, "projector --play " + sequences.string() + "/B.SEQ"},
      {root_ / "notes.txt", "is not something the player plays"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_FALSE(commandLineFor(c.path, CommandLine{}, message)) << c.path;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.path << ":\n" << message;
  }
}

TEST(DosUpperCase, OnlyTheLettersAToZ) {
  EXPECT_EQ(dosUpperCase("bounce.seq"), "BOUNCE.SEQ");
  EXPECT_EQ(dosUpperCase("Zep00.Sq"), "ZEP00.SQ");
  // The byte 0xE9 lies outside ASCII and must come through unchanged, while the letters around it
  // are raised.
  EXPECT_EQ(dosUpperCase("\xe9t\xe9.seq"), "\xe9T\xe9.SEQ");
}

}  // namespace
}  // namespace projector
