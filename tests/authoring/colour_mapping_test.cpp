#include "authoring/colour_mapping.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace projector::authoring {
namespace {

// A picture of width x height whose colour at (x, y) is given by `colour`.
template <typename ColourAt>
ColourPicture pictureOf(int width, int height, ColourAt colour) {
  ColourPicture p;
  p.width = width;
  p.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      p.colours.push_back(colour(x, y));
      p.opaque.push_back(true);
    }
  return p;
}

ColourPicture greyRamp() {
  return pictureOf(256, 16, [](int x, int) {
    const auto v = static_cast<uint8_t>(x);
    return Rgb8{v, v, v};
  });
}

int grey(const Colours16& palette, uint8_t index) {
  return palette[index].g;
}

TEST(ColourMapping, ChosenColoursAreThePicturesOwnWhenItHasFewAndSpreadWhenItHasMany) {
  const ColourPicture few = pictureOf(8, 2, [](int x, int) {
    return x < 4 ? Rgb8{255, 0, 0} : Rgb8{0, 0, 255};
  });
  const ColourPicture* fewList[] = {&few};
  const Colours16 exact = chooseColours(fewList);
  EXPECT_EQ(exact[0], (Rgb8{0, 0, 255}));  // dark to light, then black
  EXPECT_EQ(exact[1], (Rgb8{255, 0, 0}));
  EXPECT_EQ(exact[2], (Rgb8{0, 0, 0}));

  const ColourPicture ramp = greyRamp();
  const ColourPicture* rampList[] = {&ramp};
  const Colours16 chosen = chooseColours(rampList);
  std::set<int> levels;
  for (const Rgb8& c : chosen) {
    EXPECT_EQ(c, asShownByDac(c));  // what the DAC can show
    levels.insert(c.g);
  }
  EXPECT_EQ(levels.size(), 16u);
  // Every grey of the ramp has a chosen grey within half a sixteenth of the range.
  for (int v = 0; v < 256; ++v) {
    const uint8_t index = nearestColour(
        chosen, Rgb8{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)});
    EXPECT_LE(std::abs(grey(chosen, index) - v), 10) << v;
  }
}

// Two colours only, black and white, for a ramp from black to white: plain mapping cuts the
// ramp in two bands; dithering mixes them so that every stretch of columns keeps its brightness.
TEST(ColourMapping, DitheringKeepsTheBrightnessOfAGradientThatMappingCutsIntoBands) {
  Colours16 palette{};
  for (Rgb8& c : palette) c = {0, 0, 0};
  palette[1] = {255, 255, 255};
  const ColourPicture ramp = greyRamp();
  MappingSummary summary;
  const PngPicture banded = mapToPalette(ramp, palette, false, &summary);
  const PngPicture dithered = mapToPalette(ramp, palette, true);
  EXPECT_EQ(summary.colours, 256u);
  EXPECT_EQ(summary.notInPalette, 256u - 6);  // 0..2 show as black, 253..255 as white
  const auto brightness = [&](const PngPicture& p, int x0) {
    int sum = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = x0; x < x0 + 16; ++x) sum += grey(palette, p.at(x, y));
    return sum / (16 * p.height);
  };
  int bandedChanges = 0;
  for (int x = 1; x < 256; ++x) bandedChanges += banded.at(x, 0) != banded.at(x - 1, 0);
  EXPECT_EQ(bandedChanges, 1);
  for (int x0 = 0; x0 < 256; x0 += 16) {
    const int expected = x0 + 8;
    EXPECT_LE(std::abs(brightness(dithered, x0) - expected), 16) << x0;
  }
  EXPECT_GT(std::abs(brightness(banded, 96) - 104), 60);  // a band of black where grey was
}

TEST(ColourMapping, TransparentPixelsStayClearAndPassNoError) {
  ColourPicture p = greyRamp();
  for (int y = 0; y < p.height; ++y) p.opaque[p.at(100, y)] = false;
  Colours16 palette{};
  palette[1] = {255, 255, 255};
  const PngPicture dithered = mapToPalette(p, palette, true);
  for (int y = 0; y < p.height; ++y) EXPECT_EQ(dithered.at(100, y), PngPicture::kTransparentPixel);
}

}  // namespace
}  // namespace projector::authoring
