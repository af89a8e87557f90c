/*
 * Checks how readInputFile and checkInputFile treat a path under a size limit. A regular file
 * within it comes back whole, or as its size; folders, pipes, devices, oversized and missing files
 * give an empty result and a reason in `error`. Each InputFiles case works in a fresh folder of
 * its own. The last test covers groupedNumber, whose comma form the size message also shows.
 */
#include "platform/common/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace projector {
namespace {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "inputs-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so pattern must be writable and holds the
    // folder's real name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(InputFiles, AReadableFileComesWhole) {
  const fs::path path = root_ / "keys.txt";
  std::string text(200000, 'k');  // several pieces
  std::ofstream(path) << text;
  std::string error;
  const auto bytes = readInputFile(path, 1 << 20, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
  EXPECT_EQ(checkInputFile(path, 1 << 20, error), text.size());
}

TEST_F(InputFiles, WhatIsNotASmallRegularFileIsRefusedWithoutWaitingOrReading) {
  const fs::path fifo = root_ / "pipe";
  // No one opens the pipe's other end, so an ordinary blocking open for reading would hang the
  // test here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A sparse file of 2 GB: refused by its size, so nothing of it is read.
  const fs::path huge = root_ / "huge.shw";
  { std::ofstream(huge) << ""; }
  fs::resize_file(huge, 2ull << 30);
  struct Case {
    fs::path path;
    const char* says;
  };
  const Case cases[] = {
      {root_, "folder"},
      {fifo, "pipe"},
      {"/dev/zero", "device"},
      {huge, "2,147,483,648 bytes; at most 8,007"},
      {root_ / "missing.shw", "No such file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(readInputFile(c.path, 8007, error)) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    EXPECT_FALSE(checkInputFile(c.path, 8007, error)) << c.path;
  }
}

TEST(GroupedNumber, PutsCommasBetweenThousands) {
  EXPECT_EQ(groupedNumber(0), "0");
  EXPECT_EQ(groupedNumber(999), "999");
  EXPECT_EQ(groupedNumber(65535), "65,535");
  EXPECT_EQ(groupedNumber(1234567), "1,234,567");
}

}  // namespace
}  // namespace projector
