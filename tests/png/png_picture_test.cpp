#include "png/png_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "authoring/colour_mapping.h"

#include "display/presenter.h"
#include "png/png_writer.h"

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
  const auto picture = readPng(write("p.png", pngBytes()), error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 8);
  EXPECT_EQ(picture->colours[picture->at(3, 5)], (Rgb8{255, 0, 5}));
  EXPECT_FALSE(picture->indices);
}

// A picture saved by a paint program with a palette of 256 entries: its pixels use entries far
// above 15. Read by colour it maps to the sequence's palette; read by index it is refused with
// the ways out, unless its pixels keep to indices 0..15.
TEST_F(PngPictureTest, AnIndexedPictureIsReadByItsColoursAndByItsIndicesOnlyUpTo15) {
  std::vector<Rgb8> entries(256, Rgb8{10, 20, 30});
  entries[40] = {255, 0, 0};
  entries[41] = {255, 255, 255};
  entries[3] = {255, 0, 0};
  std::vector<uint8_t> alpha(42, 255);
  alpha[41] = 0;  // entry 41 is clear
  const std::vector<uint8_t> high = {40, 41, 40, 40};
  const std::vector<uint8_t> low = {3, 41, 3, 3};
  ASSERT_TRUE(writeIndexedPng(path("high.png"), 2, 2, high, entries, alpha));
  ASSERT_TRUE(writeIndexedPng(path("low.png"), 2, 2, low, entries, alpha));

  std::string error;
  const auto highColours = readPng(path("high.png"), error);
  ASSERT_TRUE(highColours) << error;
  EXPECT_EQ(highColours->paletteEntries, 256);
  Colours16 palette{};
  palette[7] = {250, 10, 0};  // the nearest to red
  const PngPicture mapped = mapToPalette(*highColours, palette, false);
  EXPECT_EQ(mapped.pixels, (std::vector<uint8_t>{7, PngPicture::kTransparentPixel, 7, 7}));

  EXPECT_FALSE(pictureByIndices(*highColours, "high.png", error));
  for (const char* says : {"pixel 0,0 uses colour index 40", "save it as RGB", "palette NAME auto"})
    EXPECT_NE(error.find(says), std::string::npos) << error;

  const auto lowColours = readPng(path("low.png"), error);
  ASSERT_TRUE(lowColours) << error;
  const auto byIndex = pictureByIndices(*lowColours, "low.png", error);
  ASSERT_TRUE(byIndex) << error;
  EXPECT_EQ(byIndex->pixels, (std::vector<uint8_t>{3, PngPicture::kTransparentPixel, 3, 3}));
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
    EXPECT_FALSE(readPng(write(name, file), error));
    EXPECT_NE(error.find("is not a readable PNG file"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace projector::authoring
