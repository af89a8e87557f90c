/*
 * Checks a KeyBuffer that holds up to fifteen key presses, first in first out, and
 * freeScreenshotName, which picks an unused numbered name in a folder.
 */
#include "platform/sdl/key_buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/screenshot_name.h"

namespace projector {
namespace {

TEST(KeyBuffer, KeepsFifteenKeysInOrderAndLosesTheRest) {
  KeyBuffer buffer;
  // push tells whether the key was taken: the sixteenth is turned away and the fifteen already
  // held stay as they were.
  for (uint8_t k = 1; k <= 16; ++k) EXPECT_EQ(buffer.push({k, 0}), k <= 15);
  EXPECT_EQ(buffer.size(), 15u);
  for (uint8_t k = 1; k <= 15; ++k) {
    EXPECT_EQ(buffer.front().scan, k);
    buffer.pop();
  }
  EXPECT_TRUE(buffer.empty());
  buffer.pop();  // harmless when empty
  EXPECT_TRUE(buffer.push({0x2E, 0x03}));
  EXPECT_EQ(buffer.front(), (KeyPress{0x2E, 0x03}));
}

TEST(ScreenshotName, NeverNamesAnExistingFile) {
  const auto folder = std::filesystem::temp_directory_path() / "projector_shot_names";
  // The folder's name is fixed, so files left by an interrupted run would shift the expected
  // numbers.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  EXPECT_EQ(freeScreenshotName(folder), (folder / "projector-001.png").string());
  std::ofstream(folder / "projector-001.png") << "x";
  std::ofstream(folder / "projector-002.png") << "x";
  EXPECT_EQ(freeScreenshotName(folder), (folder / "projector-003.png").string());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace projector
