// seqtool on files found by fuzzing, run as a person runs it: each ends with a report or one
// clear refusal, never a crash or a sanitizer report.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <vector>
#include "support/run_command.h"

namespace {

using Result = projector::testing::CommandResult;

Result runSeqtool(const std::string& arguments) {
  return projector::testing::runCommand(SEQTOOL_BINARY, arguments);
}

class SeqtoolDamagedInput : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const auto path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("seqtool_damaged_" + std::to_string(getpid()));
};

// An empty file has no bytes to copy into the bank; it reads as an empty LZSS stream, as the
// player reads it.
TEST_F(SeqtoolDamagedInput, EmptyFileIsShownAndUnpackedAsTheEmptyStreamItIs) {
  const std::string empty = write("empty.seq", {});
  for (const std::string& form : {std::string(""), std::string(" --json")}) {
    const Result info = runSeqtool("info " + empty + form);
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(info.output.find("runtime error"), std::string::npos) << info.output;
  }
  const Result unpack = runSeqtool("unpack " + empty + " " + path("empty.out"));
  EXPECT_EQ(unpack.status, 0) << unpack.output;
  EXPECT_EQ(unpack.output.find("runtime error"), std::string::npos) << unpack.output;
}

}  // namespace
