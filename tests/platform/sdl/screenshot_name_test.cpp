/*
 * Checks that the suggested screenshot path takes the first free number in a folder, using real
 * files in a scratch folder.
 */
#include "platform/sdl/screenshot_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace projector {
namespace {

TEST(ScreenshotName, NeverNamesAnExistingFile) {
  const testing::ScratchFolder scratch("shot-names");
  const std::filesystem::path& folder = scratch.path();
  EXPECT_EQ(freeScreenshotName(folder), (folder / "projector-001.png").string());
  // With 001 and 002 taken the answer moves on to 003.
  std::ofstream(folder / "projector-001.png") << "x";
  std::ofstream(folder / "projector-002.png") << "x";
  EXPECT_EQ(freeScreenshotName(folder), (folder / "projector-003.png").string());
}

}  // namespace
}  // namespace projector
