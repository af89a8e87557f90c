// What the builder writes, the decoder reads back pixel for pixel.

#include <gtest/gtest.h>

#include <random>

#include "authoring/direct_encoder.h"
#include "authoring/planar_encoder.h"
#include "authoring/sequence_builder.h"
#include "display/image_decoding.h"
#include "support/test_projector.h"

namespace projector::authoring {
namespace {

using Bytes = std::vector<uint8_t>;

// Puts a built sequence into the projector's current bank, where header() then finds it. The
// extent must follow the copy's length, since the bank itself does not learn it from the bytes.
void load(Projector& p, const Bytes& file) {
  Bank& bank = p.image.current();
  std::copy(file.begin(), file.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(file.size()));
}

// A picture with every kind of row the encoder tells apart: uniform bands, repeated noisy
// rows, long runs with a few odd pixels, and noise.
IndexedPicture structuredPicture(uint16_t widthBytes, uint16_t height, uint32_t seed) {
  // The fixed seed makes the noise the same on every run, so a failure can be repeated.
  std::mt19937 random(seed);
  IndexedPicture picture(widthBytes, height);
  for (int y = 0; y < height; ++y) {
    // Bands are 7 rows tall and the four kinds come round every 28 rows. Row 30, for example, is
    // in band 30 / 7 = 4, so kind 0 again, now with colour 30 / 28 = 1.
    const int band = (y / 7) % 4;
    for (int x = 0; x < picture.widthPixels(); ++x) {
      uint8_t colour = 0;
      switch (band) {
        case 0:
          colour = static_cast<uint8_t>(y / 28 % 16);
          break;
        case 1:
          // The formula uses y / 7 and not y, so the seven rows of a band are identical though
          // busy across.
          colour = static_cast<uint8_t>((x * 7 + (y / 7) * 3) % 16);
          break;
        case 2:
          // One odd pixel in every 29, moving one to the right with each row, so neighbouring rows
          // differ while long runs remain.
          colour = (x % 29 == y % 29) ? 9 : 6;
          break;
        default:
          colour = static_cast<uint8_t>(random() % 16);
          break;
      }
      picture.set(x, y, colour);
    }
  }
  return picture;
}

// Shifts row by row, because the span handed over ends with the row and bits pushed past its edge
// cannot enter the next. The plane's size must be a multiple of widthBytes, or the last subspan
// would reach beyond it.
Bytes shiftedPlane(const Bytes& plane, uint16_t widthBytes, int shift) {
  Bytes out = plane;
  for (std::size_t at = 0; at < out.size(); at += widthBytes)
    shiftRowBits(std::span(out).subspan(at, widthBytes), shift);
  return out;
}

class RoundTrip : public ::testing::Test {
 protected:
  Projector& p() { return t.p(); }
  SequenceHeader h() { return t.p().header(); }
  // Copies bytes out of one plane of the screen buffer, so that a comparison with the expected
  // plane prints both on failure.
  Bytes area(int plane, uint16_t start, std::size_t count) {
    const uint8_t* at = p().screen.buffer.plane(plane) + start;
    return Bytes(at, at + count);
  }
  testing::TestProjector t;
};

// The sizes include the extremes of one byte wide by 255 rows and 255 bytes wide by 30 rows.
TEST_F(RoundTrip, PlanarPicturesDecodeToTheirPlanesAtEveryShift) {
  for (const auto& [widthBytes, height] :
       {std::pair<uint16_t, uint16_t>{12, 60}, {1, 255}, {96, 80}, {255, 30}}) {
    const IndexedPicture picture = structuredPicture(widthBytes, height, widthBytes);
    SequenceBuilder b;
    b.addPalette({});
    const uint16_t record = b.addPlanarPicture(picture);
    load(p(), b.build());
    // Stored with 0x50 added, these become 0x50, 0x53, 0x4B and 0x71. A shift of 33 is four whole
    // bytes and one bit, wider than the one-byte picture's row.
    for (const int shift : {0, 3, -5, 33}) {
      h().setImageIndex(record);
      // The image index must be set before the header is read, and the header read before
      // decoding, because decoding works from the fields it fills in. The shift and target are set
      // for each pass.
      ASSERT_TRUE(readImageHeader(p().header()));
      EXPECT_EQ(h().imagePlaneSize(), widthBytes * height);
      h().setShiftCode(static_cast<uint8_t>(0x50 + shift));
      h().setDecodeTarget(h().objectArea());
      decodeImagePlanes(p().screen.buffer, p().header());
      for (int k = 0; k < 4; ++k) {
        const Bytes expected = shiftedPlane(planeOf(picture, k), widthBytes, shift);
        ASSERT_EQ(area(k, h().objectArea(), expected.size()), expected)
            << widthBytes << " x " << height << " shift " << shift << " plane " << k;
      }
    }
  }
}

TEST_F(RoundTrip, MasksWithShiftsFillAllFourPlanes) {
  MaskPicture mask(5, 40);
  // A disc of radius about 17 around (20, 20), whose curved edge gives bytes with mixed bits to
  // shift.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < mask.widthPixels(); ++x)
      mask.set(x, y, (x - 20) * (x - 20) + (y - 20) * (y - 20) < 300);
  SequenceBuilder b;
  const uint16_t maskRecord = b.addMask(mask);
  const uint16_t object = b.addPlanarPicture(IndexedPicture(5, 40, 12), maskRecord);
  load(p(), b.build());
  for (const int shift : {0, 1, 7, -2}) {
    h().setImageIndex(object);
    ASSERT_TRUE(readImageHeader(p().header()));
    h().setShiftCode(static_cast<uint8_t>(0x50 + shift));
    h().setDecodeTarget(h().maskArea());
    decodeMaskPlanes(p().screen.buffer, p().header());
    // The caller names the object, not its mask. Decoding reaches the mask through the object's
    // record and must leave the index on the object again.
    EXPECT_EQ(h().imageIndex(), object);
    const Bytes expected = shiftedPlane(planeOf(mask), 5, shift);
    // A mask has one plane of bits, and the same bits must stand in all four.
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(area(k, h().maskArea(), expected.size()), expected) << "shift " << shift;
  }
}

// The page drawn under a direct picture: every byte a different pattern in each plane.
uint8_t backgroundByte(int plane, uint32_t offset) {
  return static_cast<uint8_t>((offset * 31 + static_cast<uint32_t>(plane) * 77) & 0xFF);
}

TEST_F(RoundTrip, DirectPicturesOf480RowsWithRepeatsAndKeptBytes) {
  std::mt19937 random(11);
  IndexedPicture picture(80, 480);
  std::vector<int> noisyRows;
  for (int y = 0; y < 480; ++y) {
    // Twelve parts of 40 rows run through the six kinds twice, so the encoder meets equal rows,
    // alternating rows, noise and kept bytes in one picture.
    const int part = y / 40;
    for (int x = 0; x < 640; ++x) {
      uint8_t colour = 0;
      switch (part % 6) {
        case 0:
          colour = static_cast<uint8_t>(part);
          break;  // equal rows
        case 1:
          colour = static_cast<uint8_t>((y % 2 ? x / 8 : x / 3) % 16);
          break;  // pairs
        case 2:
          colour = static_cast<uint8_t>(random() % 16);
          break;  // noise
        case 3:   // a window that keeps the screen, with ragged edges inside bytes
          colour = (x > 100 + y % 13 && x < 500) ? IndexedPicture::kKeepPixel
                                                 : static_cast<uint8_t>(x % 16);
          break;
        case 4:
          colour = static_cast<uint8_t>((x / 16 + y / 5) % 16);
          break;
        default:
          colour = (x % 64 < 32) ? 5 : IndexedPicture::kKeepPixel;
          break;
      }
      picture.set(x, y, colour);
    }
  }
  SequenceBuilder b;
  const uint16_t record = b.addDirectPicture(picture);
  load(p(), b.build());
  // 38400 is 80 bytes times 480 rows, the whole page. It must be filled before the drawing, so
  // that kept bytes can be told from drawn ones.
  for (int k = 0; k < 4; ++k)
    for (uint32_t at = 0; at < 38400; ++at)
      p().screen.video.setPlaneByte(k, static_cast<uint16_t>(at), backgroundByte(k, at));
  h().setImageIndex(record);
  ASSERT_TRUE(readImageHeader(p().header()));
  // The expected pixels below start at (0, 0) all the same: a picture of the full 80 bytes by 480
  // rows is drawn from the corner, whatever position is set.
  h().setImageX(200);
  h().setImageY(17);
  drawDirectImage(p().screen, p().header());
  EXPECT_TRUE(p().screen.video.atRest());

  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t offset = static_cast<uint32_t>(y * 80 + x / 8);
      // The screen can be kept by whole bytes only, when all eight pixels are kKeepPixel. In a
      // mixed byte such pixels come out as 0. In row 130 the window starts at x 101, so pixels 101
      // to 103 share a byte with drawn ones and turn 0, while 104 to 111 keep the background.
      bool keptByte = true;
      for (int i = 0; i < 8; ++i)
        keptByte = keptByte && picture.at(x / 8 * 8 + i, y) == IndexedPicture::kKeepPixel;
      uint8_t expected = picture.at(x, y);
      if (keptByte) {
        expected = 0;
        // Gathers the pixel's colour from the four planes; the leftmost pixel of a byte is bit 7.
        for (int k = 0; k < 4; ++k)
          expected |= static_cast<uint8_t>(((backgroundByte(k, offset) >> (7 - x % 8)) & 1) << k);
      } else if (expected == IndexedPicture::kKeepPixel) {
        expected = 0;
      }
      ASSERT_EQ(p().screen.video.pixel(x, y), expected) << x << ", " << y;
    }
  }
}

TEST_F(RoundTrip, SmallDirectPicturesGoWhereTheFrameSaysAndRepeatsKeepThemSmall) {
  IndexedPicture picture(3, 100, 4);
  for (int x = 0; x < 24; ++x) picture.set(x, 50, 9);
  const Bytes stream = encodeDirectRows(picture);
  // Uncoded, the planes would take 3 bytes x 4 planes x 100 rows = 1200 bytes.
  EXPECT_LT(stream.size(), 50u);
  SequenceBuilder b;
  const uint16_t record = b.addDirectPicture(picture);
  load(p(), b.build());
  h().setImageIndex(record);
  ASSERT_TRUE(readImageHeader(p().header()));
  h().setImageX(64);
  h().setImageY(200);
  drawDirectImage(p().screen, p().header());
  // The picture covers x 64 to 87 and y 200 to 299, so its row 50 lands on 250. The pixels just
  // outside must stay 0.
  EXPECT_EQ(p().screen.video.pixel(63, 200), 0);
  EXPECT_EQ(p().screen.video.pixel(64, 200), 4);
  EXPECT_EQ(p().screen.video.pixel(87, 299), 4);
  EXPECT_EQ(p().screen.video.pixel(70, 250), 9);
  EXPECT_EQ(p().screen.video.pixel(88, 250), 0);
  EXPECT_EQ(p().screen.video.pixel(64, 300), 0);
}

TEST(PlanarEncoder, ChoosesTheSmallestRowCodes) {
  const Bytes noisy = {0x12, 0x34, 0x56, 0x78};
  Bytes longRun(41, 0x11);
  longRun.back() = 0x22;
  struct Case {
    const char* name;
    Bytes rows;
    uint16_t width;
    uint16_t height;
    Bytes codes;
  };
  auto times = [](const Bytes& row, int n) {
    Bytes out;
    out.reserve(row.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.insert(out.end(), row.begin(), row.end());
    return out;
  };
  // Counts below 0xFD are runs of equal rows, 0x00 a literal row, 0xFF a repeated one. 0xFE and
  // 0xFD bring an escape byte for long runs: escape 0x00, count 40, value 0x11, then 0x22 plain. A
  // run of equal rows holds at most 252, so 255 rows are split into 0xFC and 0x03.
  const Case cases[] = {
      {"equal rows of one value", Bytes(12, 0xAA), 4, 3, {0x03, 0xAA}},
      {"a literal row", noisy, 4, 1, {0x00, 0x12, 0x34, 0x56, 0x78}},
      {"repeated literal rows", times(noisy, 3), 4, 3, {0xFF, 0x03, 0x12, 0x34, 0x56, 0x78}},
      {"a row of long runs", longRun, 41, 1, {0xFE, 0x00, 0x00, 41 - 1, 0x11, 0x22}},
      {"repeated rows of long runs",
       times(longRun, 2),
       41,
       2,
       {0xFD, 0x02, 0x00, 0x00, 41 - 1, 0x11, 0x22}},
      {"more equal rows than one run holds", Bytes(510, 0), 2, 255, {0xFC, 0x00, 0x03, 0x00}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(encodePlaneRows(c.rows, c.width, c.height), c.codes) << c.name;
}

TEST(PlanarEncoder, EscapedRowsUseAnEscapeThatIsNotAPixelWhenOneIsFree) {
  // With 0 to 254 all in use, 0xFF is the one free value. As the escape it clashes with no pixel,
  // so the tokens are the row unchanged.
  Bytes row(256);
  for (int i = 0; i < 256; ++i) row[i] = static_cast<uint8_t>(i);
  row.resize(255);  // every value but 0xFF appears once
  const EscapedRow escaped = encodeEscapedRow(row);
  EXPECT_EQ(escaped.escape, 0xFF);
  EXPECT_EQ(escaped.tokens, row);
}

TEST(DirectEncoder, PlaneCodesAndRowRepeats) {
  // A run is 0x80 plus its length, so four fives start with 0x84. Code 0x51 is followed by a count
  // and a pair, here 1, 2 four times.
  EXPECT_EQ(encodeSpanPlane(Bytes{5, 5, 5, 5}), (Bytes{0x84, 5}));
  EXPECT_EQ(encodeSpanPlane(Bytes{1, 2, 1, 2, 1, 2, 1, 2}), (Bytes{0x51, 4, 1, 2}));
  Bytes distinct(81);
  for (int i = 0; i < 81; ++i) distinct[i] = static_cast<uint8_t>(i);
  const Bytes codes = encodeSpanPlane(distinct);
  EXPECT_EQ(codes.size(), 82u);  // the rest code: a literal count of 81 would read as 0x51
  EXPECT_EQ(codes[0], 0x52);

  IndexedPicture picture(1, 6, 0);
  for (int x = 0; x < 8; ++x) {
    picture.set(x, 2, 15);
    picture.set(x, 4, 15);
  }
  // Rows Z Z O Z O Z: a repeat of the last row, a repeat of the last pair, and a coded row
  // because the pair repeat cannot end halfway.
  const Bytes stream = encodeDirectRows(picture);
  // The blank row has 0x00 in its four planes and the row of colour 15 has 0xFF, each after the
  // rest code 0x52. In the stream 0x7F repeats row 0 as row 1, and 0x7E repeats rows 1 and 2 as
  // rows 3 and 4, which leaves row 5 to be coded in full.
  const Bytes zeroRow = {0x01, 0x52, 0x00, 0x52, 0x00, 0x52, 0x00, 0x52, 0x00};
  const Bytes onesRow = {0x01, 0x52, 0xFF, 0x52, 0xFF, 0x52, 0xFF, 0x52, 0xFF};
  Bytes expected = zeroRow;
  expected.insert(expected.end(), {0x7F, 0x01, 0x00});
  expected.insert(expected.end(), onesRow.begin(), onesRow.end());
  expected.insert(expected.end(), {0x7E, 0x01, 0x00});
  expected.insert(expected.end(), zeroRow.begin(), zeroRow.end());
  EXPECT_EQ(stream, expected);
}

}  // namespace
}  // namespace projector::authoring
