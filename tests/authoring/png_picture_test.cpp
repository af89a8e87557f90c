#include "authoring/png_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/presenter.h"

namespace projector::authoring {
namespace {

namespace fs = std::filesystem;

class PngPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  // A 16 x 8 RGB picture of two colours, as bytes of a PNG file.
  std::vector<uint8_t> pngBytes() const {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        rgb.insert(rgb.end(), {static_cast<uint8_t>(x < 8 ? 255 : 0), 0, static_cast<uint8_t>(y)});
    const std::string at = path("whole.png");
    EXPECT_TRUE(writeRgbPng(at, 16, 8, rgb));
    std::ifstream in(at, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path(name);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_ = fs::temp_directory_path() / ("png_picture_test_" + std::to_string(::getpid()));
};

TEST_F(PngPictureTest, ReadsAWholePicture) {
  std::string error;
  const auto picture = readPngPicture(write("p.png", pngBytes()), {}, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 8);
}

// libpng gives up on a damaged file by a long jump out of the reading; found by fuzzing, the
// buffers made for the rows leaked then (the sanitizer build reports the leak at exit).
TEST_F(PngPictureTest, ADamagedFileIsRefusedWithAMessageAndLeavesNothingBehind) {
  std::vector<uint8_t> bytes = pngBytes();
  ASSERT_GT(bytes.size(), 60u);
  std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 30);  // inside the picture data
  std::vector<uint8_t> damaged = bytes;
  damaged[damaged.size() - 30] ^= 0xFF;  // a picture byte, so its checksum fails
  for (const auto& [name, file] :
       {std::pair{"truncated.png", truncated}, {"damaged.png", damaged}}) {
    std::string error;
    EXPECT_FALSE(readPngPicture(write(name, file), {}, error));
    EXPECT_NE(error.find("is not a readable PNG file"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace projector::authoring
