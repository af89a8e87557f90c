/*
 * Checks that output reaches its target only as a finished whole: bytes go to a temporary file in
 * the target's folder, and commit puts the result in the target's place. An OutputFile that fails
 * or goes out of scope uncommitted leaves the old target and no temporary, which names() shows by
 * listing the folder. writeOutputFile does the job in one call and hands back a reason on failure.
 * Devices and pipes are the exception, written in place.
 */
#include "platform/common/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace projector {
namespace {

namespace fs = std::filesystem;

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "outputs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name in the folder: a temporary file left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(root_)) all.push_back(entry.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }

  fs::path root_;
};

TEST_F(OutputFiles, TheTargetAppearsOnlyWhenCommittedAndNothingElseStays) {
  const fs::path target = root_ / "stats.json";
  std::ofstream(target) << "the old stats";
  {
    OutputFile out(target);
    ASSERT_TRUE(out.write(std::string_view("new ")));
    ASSERT_TRUE(out.write(std::string_view("stats")));
    EXPECT_EQ(contents(target), "the old stats");
    EXPECT_NE(out.writingPath(), target);
    // Sharing the folder puts both names on one file system, which a POSIX rename needs to replace
    // a file in one step.
    EXPECT_EQ(out.writingPath().parent_path(), root_);
    ASSERT_TRUE(out.commit()) << out.reason();
  }
  EXPECT_EQ(contents(target), "new stats");
  EXPECT_EQ(names(), std::vector<std::string>{"stats.json"});
}

TEST_F(OutputFiles, AnOutputNotCommittedLeavesTheTargetAsItWas) {
  const fs::path target = root_ / "shot.png";
  std::ofstream(target) << "before";
  {
    OutputFile out(target);
    ASSERT_TRUE(out.write(std::string_view("half a pic")));
    // fail() makes the commit refuse although the write succeeded, and its text becomes the
    // reason.
    out.fail("the picture could not be encoded");
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.reason(), "the picture could not be encoded");
  }
  {
    OutputFile abandoned(root_ / "never.log");
    ASSERT_TRUE(abandoned.write(std::string_view("cut off")));
  }
  EXPECT_EQ(contents(target), "before");
  EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
}

TEST_F(OutputFiles, FailuresNameTheirReason) {
  fs::create_directories(root_ / "folder");
  struct Case {
    fs::path target;
    const char* reason;
  };
  const Case cases[] = {
      {root_ / "missing" / "out.wav", "there is no folder"},
      {root_ / "folder", "it is a folder"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(writeOutputFile(c.target, std::string_view("some bytes"), reason)) << c.target;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.target << ": " << reason;
  }
  // Renaming a temporary over the target would leave a plain file here, so the device must still
  // be a device.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

TEST_F(OutputFiles, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit drops, so the process may raise it again. At 4096 the 10000 bytes outgrow
  // it partway.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  const std::vector<uint8_t> bytes(10000, 0x5A);
  // The result is only kept here, because the limit must be restored before anything else writes a
  // file. Past the limit the kernel raises SIGXFSZ, which by default ends the process; the write
  // returns an error only if that signal is ignored, blocked or handled.
  const bool written = writeOutputFile(root_ / "big.dat", bytes, reason);
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(written);
  EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
  EXPECT_TRUE(names().empty());
}

TEST_F(OutputFiles, DevicesAndPipesAreWrittenInPlace) {
  std::string reason;
  EXPECT_TRUE(writeOutputFile("/dev/null", std::string_view("gone"), reason)) << reason;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A pipe nobody reads is refused at once rather than waited for.
  const fs::path fifo = root_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(writeOutputFile(fifo, std::string_view("stuck?"), reason));
  EXPECT_NE(reason.find("nothing reads"), std::string::npos) << reason;
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(OutputFiles, ALinkKeepsPointingAtTheReplacedFileWhichKeepsItsMode) {
  const fs::path file = root_ / "real.txt";
  std::ofstream(file) << "old";
  ::chmod(file.c_str(), 0640);
  const fs::path link = root_ / "link.txt";
  fs::create_symlink(file, link);
  std::string reason;
  ASSERT_TRUE(writeOutputFile(link, std::string_view("new"), reason)) << reason;
  // A rename onto the link's own name would have turned it into a plain file, so the link has to
  // be followed first.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(file), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(OutputFiles, WritersThatTakeACStreamOrANameWriteTheTemporaryFile) {
  const fs::path target = root_ / "sound.wav";
  OutputFile out(target);
  std::FILE* stream = out.stream();
  ASSERT_NE(stream, nullptr);
  ASSERT_GE(std::fputs("RIFF....", stream), 0);
  // The seek returns to bytes already written, turning RIFF.... into RIFFWAVE, so the stream must
  // allow rewriting as well as appending.
  ASSERT_EQ(std::fseek(stream, 4, SEEK_SET), 0);
  std::fputs("WAVE", stream);
  EXPECT_FALSE(fs::exists(target));
  // Nothing here flushes the stream, so commit has to see its buffered bytes out before the target
  // is replaced.
  ASSERT_TRUE(out.commit()) << out.reason();
  EXPECT_EQ(contents(target), "RIFFWAVE");
}

TEST_F(OutputFiles, AStopSignalThatEndsTheProgramTakesTheTemporaryFilesWithIt) {
  // The signal must end a real process, so a forked child plays the program. It leaves by the
  // signal or by _exit, both of which skip TearDown, so the folder stays for the parent to
  // inspect.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    removeTemporariesOnStopSignals();
    OutputFile done(root_ / "done.txt");
    if (!done.write(std::string_view("whole")) || !done.commit()) ::_exit(10);
    // done.txt is already committed and must survive. These two are open together, one with bytes
    // and one merely opened, so the clean-up has to cover several temporaries.
    OutputFile sheet(root_ / "sheet.png");
    OutputFile sound(root_ / "sound.wav");
    if (!sheet.write(std::string_view("half a picture")) || !sound.open()) ::_exit(11);
    std::raise(SIGTERM);
    ::_exit(12);  // not reached: the signal ends the program as before
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(names(), std::vector<std::string>{"done.txt"});
  EXPECT_EQ(contents(root_ / "done.txt"), "whole");
}

}  // namespace
}  // namespace projector
