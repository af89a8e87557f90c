// The built binary, run as a person runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"

#include "startup/entry.h"
#include "support/fake_machine.h"

namespace projector {
namespace {

using Result = projector::testing::CommandResult;

Result runBinary(const std::string& arguments) {
  return projector::testing::runCommand(PROJECTOR_BINARY, arguments);
}

// A folder of this test process's own, removed when the tests end.
std::filesystem::path scratch(const std::string& name) {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("projector_headless_run_" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static Folder folder;
  return folder.path / name;
}

TEST(HeadlessRun, EndsAtTheTickLimitWithStatusZero) {
  const auto dir = scratch("empty");
  std::filesystem::create_directories(dir);
  const Result r = runBinary("--headless --max-ticks 20 --dir " + dir.string());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(HeadlessRun, ReportsSettingsByteForByte) {
  const Result r = runBinary("V=1 T=50");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, settingsReport(scanOptions("T=50")));
}

TEST(HeadlessRun, OnceOnlyShowEndsByItself) {
  const auto dir = scratch("once");
  std::filesystem::create_directories(dir);
  const Result r = runBinary("--headless R=1 --max-ticks 100000 --dir " + dir.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("time limit"), std::string::npos) << r.output;
}

TEST(HeadlessRun, BadKeyScriptAndUnknownOptionAreUsageErrors) {
  const auto keys = scratch("keys.txt");
  std::ofstream(keys) << "100 Enter\n200 Bogus\n";
  const Result bad = runBinary("--headless --keys " + keys.string());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("line 2"), std::string::npos) << bad.output;
  EXPECT_EQ(runBinary("--no-such-option").status, 2);
}

// Waits (up to two minutes: a loaded machine can be slow to start it) until the process has a
// handler for SIGINT, so that the signal is sent to the running show and not to a process
// still starting.
bool catchesInterrupt(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) != 0) continue;
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      if (caught & (1ull << (SIGINT - 1))) return true;
    }
    usleep(10 * 1000);
  }
  return false;
}

TEST(HeadlessRun, AnInterruptSignalEndsAnEndlessRunCleanly) {
  const auto dir = scratch("signal");
  std::filesystem::create_directories(dir);
  // Record 2 jumps to itself: without the signal the run would never end.
  const auto script = (dir / "LOOP.SHW").string();
  {
    const unsigned char loop[] = {3, 0, 0x10, 6, 0, 0x09, 0, 2, 0};
    std::ofstream(script, std::ios::binary).write(reinterpret_cast<const char*>(loop), sizeof loop);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);
    execl(PROJECTOR_BINARY, PROJECTOR_BINARY, "--headless", "--dir", dir.c_str(), "--script",
          script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(catchesInterrupt(child)) << "the run never installed its signal handler";
  usleep(50 * 1000);  // well into the show
  kill(child, SIGINT);
  int raw = 0;
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal instead of the exit path";
  EXPECT_EQ(WEXITSTATUS(raw), 0);
}

TEST(HeadlessRun, OnceOnlyBuiltInShowEndsAfterRecord115) {
  testing::FakeRun r;
  // Every file of the show, as sequences that load and play nothing.
  const std::vector<uint8_t> empty = testing::emptySequenceFile();
  r.files.files["C:CRED.SEQ"] = empty;
  for (int n = 0; n <= 66; ++n) {
    for (const char* suffix : {"", "A", "B"}) {
      char name[24];
      std::snprintf(name, sizeof name, "C:ZEP%02d%s.SEQ", n, suffix);
      r.files.files[name] = empty;
    }
  }
  EXPECT_EQ(runProjector(r.p(), "R=1", {}), 0);
  EXPECT_EQ(r.p().interpreter.currentRecord, 115);
  EXPECT_EQ(r.p().interpreter.nextRecord, 10);
  EXPECT_EQ(r.p().stats.counts.records, 114u);  // records 2..115
}

}  // namespace
}  // namespace projector
