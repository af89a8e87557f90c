/*
 * Checks the model of planar EGA/VGA memory against worked register settings, then the conversion
 * of its pixels to RGB. A read loads one latch per plane, and a later write combines its data with
 * those latches as the mode, function, bit mask and map mask direct. That is why the write tests
 * first do a read whose value they discard.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "display/planar_display.h"
#include "display/presenter.h"

namespace projector {
namespace {

void fillPlanes(PlanarDisplay& d, uint16_t offset, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
  d.setPlaneByte(0, offset, p0);
  d.setPlaneByte(1, offset, p1);
  d.setPlaneByte(2, offset, p2);
  d.setPlaneByte(3, offset, p3);
}

TEST(PlanarDisplay, ReadLoadsLatchesAndReturnsTheReadPlane) {
  PlanarDisplay d;
  fillPlanes(d, 10, 0x11, 0x22, 0x33, 0x44);
  d.setReadMap(2);
  EXPECT_EQ(d.read(10), 0x33);
  EXPECT_EQ(d.latch(0), 0x11);
  EXPECT_EQ(d.latch(3), 0x44);
}

TEST(PlanarDisplay, WriteModeZeroMergesDataAndLatchUnderTheBitMask) {
  PlanarDisplay d;
  fillPlanes(d, 0, 0xF0, 0xF0, 0xF0, 0xF0);
  (void)d.read(0);
  d.setBitMask(0x3C);
  d.setMapMask(0x05);  // planes 0 and 2
  d.write(0, 0x0F);
  EXPECT_EQ(d.planeByte(0, 0), 0xCC);  // (0x0F & 0x3C) | (0xF0 & ~0x3C)
  EXPECT_EQ(d.planeByte(1, 0), 0xF0);  // not enabled
  EXPECT_EQ(d.planeByte(2, 0), 0xCC);
}

TEST(PlanarDisplay, XorFunctionInvertsUnderTheMask) {
  PlanarDisplay d;
  fillPlanes(d, 5, 0xFF, 0x00, 0xAA, 0x55);
  // 0x18 selects XOR with a rotate count of 0. Under the mask 0x80 just the top bit flips: 0xFF
  // becomes 0x7F and 0x55 becomes 0xD5.
  d.setDataRotate(0x18);
  d.setBitMask(0x80);
  (void)d.read(5);
  d.write(5, 0xFF);
  EXPECT_EQ(d.planeByte(0, 5), 0x7F);
  EXPECT_EQ(d.planeByte(1, 5), 0x80);
  EXPECT_EQ(d.planeByte(2, 5), 0x2A);
  EXPECT_EQ(d.planeByte(3, 5), 0xD5);
}

TEST(PlanarDisplay, WriteModeOneCopiesAllFourLatchesIgnoringDataAndBitMask) {
  PlanarDisplay d;
  fillPlanes(d, 100, 1, 2, 3, 4);
  d.setMode(1);
  d.setBitMask(0x00);
  (void)d.read(100);
  // Offset 200 takes the latches loaded from offset 100, so one read and one write move eight
  // pixels in four planes, and 0xEE goes nowhere.
  d.write(200, 0xEE);
  EXPECT_EQ(d.planeByte(0, 200), 1);
  EXPECT_EQ(d.planeByte(3, 200), 4);
}

TEST(PlanarDisplay, SetResetAndWriteModeTwoFillPlanesFromColourBits) {
  PlanarDisplay d;
  d.setEnableSetReset(0x0F);
  // All four planes take set/reset, so 5 fills planes 0 and 2 with ones although the data byte
  // written is 0.
  d.setSetReset(0x05);
  (void)d.read(0);
  d.write(0, 0x00);
  EXPECT_EQ(d.pixel(0, 0), 5);
  d.setEnableSetReset(0);
  d.setMode(2);
  // In mode 2 the low four data bits are the colour: 0x0A sets planes 1 and 3 in the one masked
  // pixel. The read reloads the latches, which keep colour 5 in the other pixels.
  d.setBitMask(0x01);
  (void)d.read(0);
  d.write(0, 0x0A);
  EXPECT_EQ(d.pixel(7, 0), 10);
  EXPECT_EQ(d.pixel(6, 0), 5);
}

TEST(PlanarDisplay, ReadModeOneComparesColours) {
  PlanarDisplay d;
  fillPlanes(d, 0, 0xF0, 0x0F, 0x00, 0x00);  // pixels 0..3 colour 1, 4..7 colour 2
  // Bit 3 of the mode selects colour compare, where a read returns a 1 for each pixel that
  // matches: colour 1 matches pixels 0 to 3, hence 0xF0.
  d.setMode(0x08);
  d.setColorCompare(1);
  EXPECT_EQ(d.read(0), 0xF0);
  d.setColorDontCare(0x0C);  // only planes 2 and 3 matter: both are 0 everywhere
  d.setColorCompare(0);
  EXPECT_EQ(d.read(0), 0xFF);
}

struct WriteCase {
  const char* name;
  uint8_t dataRotate;
  uint8_t mode;
  uint8_t setReset;
  uint8_t data;
  uint8_t plane0, plane1;  // every latch holds 0xF0 and the bit mask is 0xFF
};

class WritePathTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WritePathTest, RotatesThenCombinesWithTheLatches) {
  const WriteCase& c = GetParam();
  PlanarDisplay d;
  fillPlanes(d, 7, 0xF0, 0xF0, 0xF0, 0xF0);
  d.setDataRotate(c.dataRotate);
  d.setMode(c.mode);
  d.setSetReset(c.setReset);
  (void)d.read(7);
  d.write(7, c.data);
  EXPECT_EQ(d.planeByte(0, 7), c.plane0);
  EXPECT_EQ(d.planeByte(1, 7), c.plane1);
}

// Rotating 0x81 right by one gives 0xC0, and 0x3C AND the latch 0xF0 gives 0x30. In mode 3 the
// mask is 0x0F, so plane 0 takes ones there and becomes 0xFF, while plane 1 takes zeros and stays
// 0xF0; data 0xF0 rotated by four gives the same mask. The case names become test names, so they
// must keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Functions, WritePathTest,
    ::testing::Values(WriteCase{"RotateRightByOne", 0x01, 0, 0, 0x81, 0xC0, 0xC0},
                      WriteCase{"And", 0x08, 0, 0, 0x3C, 0x30, 0x30},
                      WriteCase{"Or", 0x10, 0, 0, 0x0F, 0xFF, 0xFF},
                      // Mode 3: the set/reset colour, under the bit mask ANDed with the data.
                      WriteCase{"ModeThree", 0x00, 3, 0x01, 0x0F, 0xFF, 0xF0},
                      WriteCase{"ModeThreeRotatesTheMask", 0x04, 3, 0x01, 0xF0, 0xFF, 0xF0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlanarDisplay, DefaultDacHoldsTheSixtyFourEgaColoursThatTheEgaPresenterShows) {
  PlanarDisplay d;
  using Components = std::array<uint8_t, 3>;
  EXPECT_EQ(d.dacEntry(0x14), (Components{42, 21, 0}));  // red 2/3, green 1/3
  EXPECT_EQ(d.dacEntry(0x3F), (Components{63, 63, 63}));
  EXPECT_EQ(d.dacEntry(0x40), (Components{0, 0, 0}));
  // DAC components run to 63 and RGB to 255: 42 becomes 170 and 21 becomes 85, so both routes must
  // give the same brown.
  const Rgb brown = egaColour(0x14);
  EXPECT_EQ(brown.r, 170);
  EXPECT_EQ(brown.g, 85);
  EXPECT_EQ(brown.b, 0);
  d.setPaletteRegister(6, 0x14);
  const Rgb viaDac = colourOf(d, DisplayKind::Vga, 6);
  EXPECT_EQ(viaDac.r, brown.r);
  EXPECT_EQ(viaDac.g, brown.g);
  EXPECT_EQ(viaDac.b, brown.b);
}

TEST(Presenter, PixelAddressingAndPaletteThroughTheDac) {
  PlanarDisplay d;
  // Byte 38399 is 479 * 80 + 79, the last of the visible page, and its bit 0 is x 639. Planes 0
  // and 3 give colour 1 + 8 = 9.
  d.setPlaneByte(0, 38399, 0x01);
  d.setPlaneByte(3, 38399, 0x01);
  EXPECT_EQ(d.pixel(639, 479), 9);
  d.setColourPaging16(true);
  d.setPaletteRegister(9, 9);
  d.setDacEntry(9, 63, 0, 21);
  const Rgb c = colourOf(d, DisplayKind::Vga, 9);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 85);
  const auto rgb = visibleRgb(d, DisplayKind::Vga);
  ASSERT_EQ(rgb.size(), 640u * 480 * 3);
  EXPECT_EQ(rgb[rgb.size() - 3], 255);
  // EGA colours come straight from the palette register bits.
  d.setPaletteRegister(4, 0x24);
  // 0x24 sets both red bits, the 2/3 and the 1/3 one, which add up to full red.
  EXPECT_EQ(colourOf(d, DisplayKind::Ega, 4).r, 255);
  EXPECT_EQ(colourOf(d, DisplayKind::Ega, 4).g, 0);
}

}  // namespace
}  // namespace projector
