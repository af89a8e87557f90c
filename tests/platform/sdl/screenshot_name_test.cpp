#include "platform/sdl/screenshot_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace projector {
namespace {

TEST(ScreenshotName, NeverNamesAnExistingFile) {
  const auto folder = std::filesystem::temp_directory_path() / "projector_shot_names";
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
