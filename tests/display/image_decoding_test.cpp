/*
 * Checks the decoding of picture records: planar pictures and masks whose row codes unpack into
 * the screen buffer, and direct pictures drawn straight onto the display page. Code streams are
 * mostly written out byte by byte, placed in the current bank with its extent set to their end,
 * and decoded through fields of the sequence header. For a whole record the order is fixed: set
 * the image index, let readImageHeader find the record and copy its fields, then set shift and
 * target or position, and decode. The last test damages built records at random and repeats that
 * path.
 */
#include "display/image_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "authoring/sequence_builder.h"
#include "sequence/image_record.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using Bytes = std::vector<uint8_t>;

// The shift as the format states it: one bit at a time, a 0 entering each time.
void shiftBitByBit(std::vector<uint8_t>& row, int n) {
  // A positive n moves the pixels right and a negative one left, through the row as one long
  // string of bits. This slow version serves as the yardstick for shiftRowBits.
  for (int step = 0; step < std::abs(n); ++step) {
    if (n > 0) {
      // Goes from the first byte to the last, handing the lowest bit of one byte to the top of the
      // next: {0x81, 0x01} becomes {0x40, 0x80}.
      unsigned carry = 0;
      for (auto& b : row) {
        const unsigned next = b & 1u;
        b = static_cast<uint8_t>((b >> 1) | (carry << 7));
        carry = next;
      }
    } else {
      // Goes from the last byte to the first, because the top bit of a byte enters the bottom of
      // the one before it: {0x81, 0x01} becomes {0x02, 0x02}.
      unsigned carry = 0;
      for (auto it = row.rbegin(); it != row.rend(); ++it) {
        const unsigned next = (*it >> 7) & 1u;
        *it = static_cast<uint8_t>((*it << 1) | carry);
        carry = next;
      }
    }
  }
}

TEST(ShiftRowBits, MatchesTheOneBitAtATimeShiftForEveryDistance) {
  std::mt19937 random(7);
  for (std::size_t size : {1u, 2u, 3u, 8u, 33u}) {
    // Distances beyond 64 push all bits out of the rows of up to 8 bytes, which must then be zero,
    // while the row of 33 bytes still keeps some.
    for (int n = -70; n <= 70; ++n) {
      std::vector<uint8_t> row(size);
      for (auto& b : row) b = static_cast<uint8_t>(random());
      std::vector<uint8_t> expected = row;
      shiftBitByBit(expected, n);
      shiftRowBits(row, n);
      ASSERT_EQ(row, expected) << "size " << size << " shift " << n;
    }
  }
}

// A projector whose current bank holds `codes` at kCodesAt, loaded up to its end.
class PlaneRowsTest : public ::testing::Test {
 protected:
  // An offset in the bank, while kTarget is an offset in plane 1 of the screen buffer, so codes
  // and output cannot run into each other.
  static constexpr uint16_t kCodesAt = 0x300;
  static constexpr uint16_t kTarget = 0x100;

  // Decodes one plane and returns its output. The shift is the distance of shiftCode from 0x50:
  // 0x52 shifts right by 2, 0x4F left by 1, and the default not at all. With outputBytes at 0 the
  // result is the picture plus two bytes behind it.
  Bytes decode(const Bytes& codes, uint16_t widthBytes, uint8_t height, uint8_t shiftCode = 0x50,
               uint32_t outputBytes = 0) {
    Projector& p = t.p();
    Bank& bank = p.image.current();
    std::copy(codes.begin(), codes.end(), bank.data() + kCodesAt);
    // The extent ends right after the codes and is handed to the decoder as the limit, so a stream
    // that is too short meets the end of the data at once.
    bank.setExtent(kCodesAt + static_cast<uint32_t>(codes.size()));
    SequenceHeader h = p.header();
    h.setImageWidthBytes(widthBytes);
    h.setImageHeight(height);
    h.setShiftCode(shiftCode);
    h.setDecodeInPtr(kCodesAt);
    h.setDecodeOutPtr(kTarget);
    // Fills the plane with a marker, so bytes the decoder did not write can be told from zeros it
    // did write.
    std::fill_n(p.screen.buffer.plane(1), ScreenBuffer::kPlaneBytes, uint8_t{0xEE});
    decodePlaneRows(p.screen.buffer, p.header(), 1, bank.extent());
    const uint32_t n = outputBytes ? outputBytes : uint32_t{widthBytes} * height + 2;
    return Bytes(p.screen.buffer.plane(1) + kTarget, p.screen.buffer.plane(1) + kTarget + n);
  }

  testing::TestProjector t;
};

// The default tail equals the marker that decode puts in the plane, so comparing with it also
// proves that nothing was written behind the picture.
Bytes repeated(const Bytes& row, int times, Bytes tail = {0xEE, 0xEE}) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), row.begin(), row.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST_F(PlaneRowsTest, EveryRowCodeWritesItsRows) {
  struct Case {
    const char* name;
    Bytes codes;
    uint16_t width;
    uint8_t height;
    uint8_t shiftCode;
    Bytes expected;  // followed by the two untouched bytes after the picture
  };
  // How the codes read: a small number n gives n rows of the value that follows, 0x00 one literal
  // row, 0xFF a count and a row to repeat. 0xFE names an escape byte for one row, in which escape,
  // count, value is a run and other bytes stand for themselves: 0x01, then 0x01 0x03 0xAA, then
  // 0x55 gives AA AA AA 55. 0xFD does the same with a repeat count in front.
  const Case cases[] = {
      {"run of equal rows", {0x03, 0xAA}, 4, 3, 0x50, repeated({0xAA, 0xAA, 0xAA, 0xAA}, 3)},
      {"run shifted right by 2", {0x03, 0xAA}, 4, 3, 0x52, repeated({0x2A, 0xAA, 0xAA, 0xAA}, 3)},
      {"run of zero shifted", {0x02, 0x00}, 2, 2, 0x53, repeated({0, 0}, 2)},
      {"literal row", {0x00, 1, 2, 3}, 3, 1, 0x50, repeated({1, 2, 3}, 1)},
      {"literal repeat of one", {0xFF, 0x01, 9, 8, 7, 6}, 4, 1, 0x50, repeated({9, 8, 7, 6}, 1)},
      {"literal repeat", {0xFF, 0x03, 0x81, 0x01}, 2, 3, 0x50, repeated({0x81, 0x01}, 3)},
      {"literal repeat copies the shifted row",
       {0xFF, 0x02, 0x81, 0x01},
       2,
       2,
       0x4F,
       repeated({0x02, 0x02}, 2)},
      {"escaped row",
       {0xFE, 0x01, 0x01, 0x03, 0xAA, 0x55},
       4,
       1,
       0x50,
       repeated({0xAA, 0xAA, 0xAA, 0x55}, 1)},
      {"escape byte as a pixel",
       {0xFE, 0x07, 0x07, 0x01, 0x07, 0x09},
       2,
       1,
       0x50,
       repeated({0x07, 0x09}, 1)},
      {"escaped repeat",
       {0xFD, 0x03, 0x01, 0x01, 0x02, 0xAA, 0x33, 0x33},
       4,
       3,
       0x50,
       repeated({0xAA, 0xAA, 0x33, 0x33}, 3)},
      {"escaped repeat shifted left",
       {0xFD, 0x02, 0x01, 0x01, 0x02, 0xF0},
       2,
       2,
       0x4C,
       repeated({0x0F, 0x00}, 2)},
      {"codes one after the other",
       {0x01, 0x11, 0x00, 0x22, 0x33, 0xFF, 0x02, 0x44, 0x55},
       2,
       4,
       0x50,
       Bytes{0x11, 0x11, 0x22, 0x33, 0x44, 0x55, 0x44, 0x55, 0xEE, 0xEE}},
      {"a run longer than the picture stops at its height",
       {0x09, 0x66},
       2,
       2,
       0x50,
       repeated({0x66, 0x66}, 2)},
      {"an escaped run longer than the row fills it and stops",
       {0xFE, 0x01, 0x01, 0x05, 0x77, 0x00, 0x12, 0x34},
       2,
       2,
       0x50,
       Bytes{0x77, 0x77, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"a row cut short by the end of the data is not written",
       {0x01, 0x10, 0x00, 0x20},
       2,
       2,
       0x50,
       Bytes{0x10, 0x10, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"a repeat count of zero writes its row once",
       {0xFF, 0x00, 0x05, 0x01, 0x06},
       1,
       2,
       0x50,
       Bytes{0x05, 0x06, 0xEE, 0xEE}},
  };
  // The length of the expected bytes decides how much output is read back, which lets the cases
  // that stop early also check the rows left unwritten.
  for (const Case& c : cases) {
    EXPECT_EQ(
        decode(c.codes, c.width, c.height, c.shiftCode, static_cast<uint32_t>(c.expected.size())),
        c.expected)
        << c.name;
  }
}

TEST_F(PlaneRowsTest, RowsBeyondTheAreaRunOnAndOnlyThePlaneEndCutsThem) {
  Projector& p = t.p();
  Bank& bank = p.image.current();
  // 0xFC is the longest plain run, as the three values above it are codes of their own. The
  // picture would need 252 * 200 = 50400 bytes.
  const Bytes codes = {0xFC, 0x5A};  // 252 rows of 200 bytes: far more than the plane holds
  std::copy(codes.begin(), codes.end(), bank.data() + kCodesAt);
  bank.setExtent(kCodesAt + 2);
  SequenceHeader h = p.header();
  h.setImageWidthBytes(200);
  h.setImageHeight(252);
  h.setShiftCode(0x51);
  h.setDecodeInPtr(kCodesAt);
  const uint32_t target = h.savedBackgroundArea();
  h.setDecodeOutPtr(static_cast<uint16_t>(target));
  decodePlaneRows(p.screen.buffer, p.header(), 3, bank.extent());
  const uint8_t* plane = p.screen.buffer.plane(3);
  // The byte before the target must be untouched.
  EXPECT_EQ(plane[target - 1], 0);
  // The lowest bit of 0x5A is 0, so nothing carries into the next byte and the whole row comes out
  // as 0x2D.
  EXPECT_EQ(plane[target], 0x2D);  // 0x5A shifted right by one
  EXPECT_EQ(plane[target + 1], 0x2D);
  EXPECT_EQ(plane[ScreenBuffer::kPlaneBytes - 1], 0x2D);  // into the stash area and to the end
  EXPECT_EQ(p.screen.buffer.plane(2)[0], 0);              // and not a byte further
}

// Sequences assembled by hand, with records that may be damaged on purpose.
class ImageRecordTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kRecords = 0x300;

  // Puts the records one after the other from kRecords, ends the chain, loads to the end.
  void load(const std::vector<Bytes>& records, bool endChain = true) {
    // The records are packed without gaps, as the lookup steps from one to the next by their
    // length words. With endChain false there is no closing zero word, and the extent alone marks
    // the end.
    Bank& bank = t.p().image.current();
    uint32_t at = kRecords;
    for (const Bytes& r : records) {
      std::copy(r.begin(), r.end(), bank.data() + at);
      at += static_cast<uint32_t>(r.size());
    }
    if (endChain) {
      bank.setWord(at, 0);
      at += 2;
    }
    bank.setExtent(at);
    // Tells the lookup where record 1 begins; the others follow from it.
    t.p().header().setImageRecordsStart(kRecords);
  }

  static Bytes record(uint8_t widthBytes, uint16_t height, uint8_t kind, const Bytes& data,
                      uint16_t maskIndex = 0) {
    // Builds the record's fixed part and appends the data. Words are stored low byte first, and
    // the length counts the fixed part too: a record without data is 11 bytes long.
    Bytes r(image_record::kData, 0);
    const auto length = static_cast<uint16_t>(r.size() + data.size());
    r[0] = static_cast<uint8_t>(length);
    r[1] = static_cast<uint8_t>(length >> 8);
    r[2] = static_cast<uint8_t>(maskIndex);
    r[3] = static_cast<uint8_t>(maskIndex >> 8);
    r[4] = widthBytes;
    r[5] = static_cast<uint8_t>(height);
    r[6] = static_cast<uint8_t>(height >> 8);
    // The cast keeps the low 16 bits, so 2 bytes x 60000 rows is stored as 54464.
    const auto planeSize = static_cast<uint16_t>(widthBytes * height);
    r[7] = static_cast<uint8_t>(planeSize);
    r[8] = static_cast<uint8_t>(planeSize >> 8);
    r[9] = kind;
    r.reserve(r.size() + data.size());
    r.insert(r.end(), data.begin(), data.end());
    return r;
  }
  // A chunk opens with four bytes, a length that includes them and the plane number. The high byte
  // of the length is fixed at 0, so codes may be at most 251 bytes long.
  static Bytes chunk(uint8_t plane, const Bytes& codes) {
    Bytes c = {static_cast<uint8_t>(4 + codes.size()), 0, plane, 0};
    c.insert(c.end(), codes.begin(), codes.end());
    return c;
  }

  Projector& p() { return t.p(); }
  SequenceHeader h() { return t.p().header(); }

  // Shared by the helpers within a test; googletest builds a new fixture, and so a new projector,
  // for the next one.
  testing::TestProjector t;
};

// Numbers count from 1. The first record is 11 bytes and the second 13, so the third starts at
// kRecords + 24. Number 4 meets the closing zero word, and number 0 names no record.
TEST_F(ImageRecordTest, FindsRecordsByNumberAlongTheLengthWords) {
  load({record(1, 1, 0, {}), record(1, 1, image_record::kKindDirect, {0, 0}),
        record(2, 3, image_record::kKindPalette, Bytes(70, 0))});
  struct Case {
    uint16_t index;
    bool found;
    uint16_t offset;
    uint16_t direct;
  };
  for (const Case c :
       {Case{1, true, kRecords, 0}, Case{2, true, kRecords + 11, 1},
        Case{3, true, kRecords + 24, 0}, Case{4, false, 0, 0}, Case{0, false, 0, 0}}) {
    h().setImageIndex(c.index);
    // Neither 0 nor 1, so the check below shows that the lookup writes the flag for both kinds of
    // record.
    h().setDirectImage(7);
    ASSERT_EQ(findImageRecord(p().header()), c.found) << c.index;
    if (!c.found) continue;
    EXPECT_EQ(h().currentImageRecord(), c.offset);
    EXPECT_EQ(h().directImage(), c.direct);
    EXPECT_EQ(p().image.current().byte(0x251), 0);
  }
}

// The valid record two bytes further on must be out of reach, whether it is asked for as number 1
// or as number 2.
TEST_F(ImageRecordTest, ALengthOfZeroEndsTheChainEvenWithBytesBehindIt) {
  load({Bytes{0, 0}, record(1, 1, 0, {})});
  h().setImageIndex(1);
  EXPECT_FALSE(findImageRecord(p().header()));
  h().setImageIndex(2);
  EXPECT_FALSE(findImageRecord(p().header()));
}

TEST_F(ImageRecordTest, ARecordThatRunsPastTheLoadedBytesIsNotFound) {
  // The second record claims 0x40 = 64 bytes while three are loaded, and no zero word follows.
  load({record(1, 1, 0, {}), Bytes{0x40, 0x00, 0x00}}, false);
  h().setImageIndex(2);
  EXPECT_FALSE(findImageRecord(p().header()));
}

TEST_F(ImageRecordTest, ReadImageHeaderCopiesTheRecordFields) {
  load({record(1, 1, 0, {}), record(6, 40, 0, {}, 1)});
  h().setImageIndex(2);
  ASSERT_TRUE(readImageHeader(p().header()));
  EXPECT_EQ(h().maskImageIndex(), 1);
  EXPECT_EQ(h().imageWidthBytes(), 6);
  EXPECT_EQ(h().imageHeight(), 40);
  EXPECT_EQ(h().imagePlaneSize(), 240);
  // Past the 11 bytes of the first record and the 11 bytes of the second one's fixed part, which
  // is where its data would begin.
  EXPECT_EQ(h().imagePlanePtr(), kRecords + 11 + 11);
}

TEST_F(ImageRecordTest, PlanesComeFromTheirChunksInOrder) {
  Bytes data;
  for (uint8_t k = 0; k < 4; ++k) {
    // A run of two rows with a value that differs per plane, so exchanged planes would show.
    const Bytes c = chunk(k, {0x02, static_cast<uint8_t>(0x10 + k)});
    data.insert(data.end(), c.begin(), c.end());
  }
  load({record(2, 2, 0, data)});
  h().setImageIndex(1);
  ASSERT_TRUE(readImageHeader(p().header()));
  h().setShiftCode(0x50);
  h().setDecodeTarget(h().objectArea());
  decodeImagePlanes(p().screen.buffer, p().header());
  // Reads five bytes for a 2 x 2 picture; the fifth must still be 0.
  for (int k = 0; k < 4; ++k) {
    const uint8_t* plane = p().screen.buffer.plane(k);
    EXPECT_EQ(Bytes(plane, plane + 5), (Bytes{uint8_t(0x10 + k), uint8_t(0x10 + k),
                                              uint8_t(0x10 + k), uint8_t(0x10 + k), 0}))
        << k;
  }
}

// The bad length sits in the second chunk, whose codes still lie inside the record. Plane 1 is
// therefore decoded, but the step to a third chunk leads outside, and planes 2 and 3 keep their
// zeros.
TEST_F(ImageRecordTest, AChunkLengthLeadingOutOfTheRecordEndsThePicture) {
  Bytes data = chunk(0, {0x01, 0x11});
  Bytes second = chunk(1, {0x01, 0x22});
  second[0] = 0xF0;  // leads far past the record
  data.insert(data.end(), second.begin(), second.end());
  load({record(1, 1, 0, data)});
  h().setImageIndex(1);
  ASSERT_TRUE(readImageHeader(p().header()));
  h().setShiftCode(0x50);
  h().setDecodeTarget(0x40);
  decodeImagePlanes(p().screen.buffer, p().header());
  EXPECT_EQ(p().screen.buffer.plane(0)[0x40], 0x11);
  EXPECT_EQ(p().screen.buffer.plane(1)[0x40], 0x22);
  EXPECT_EQ(p().screen.buffer.plane(2)[0x40], 0);
  EXPECT_EQ(p().screen.buffer.plane(3)[0x40], 0);
}

TEST_F(ImageRecordTest, RowCodesThatRunPastTheRecordStopThere) {
  // The record's length word ends it after the first row's code; the rest lies in the next
  // record and is not read as pixels.
  Bytes first = record(1, 3, 0, chunk(0, {0x01, 0x11}));
  const Bytes next = record(1, 1, 0, {0x01, 0x99, 0x01, 0x99});
  load({first, next});
  h().setImageIndex(1);
  ASSERT_TRUE(readImageHeader(p().header()));
  h().setShiftCode(0x50);
  h().setDecodeTarget(0);
  decodeImagePlanes(p().screen.buffer, p().header());
  EXPECT_EQ(Bytes(p().screen.buffer.plane(0), p().screen.buffer.plane(0) + 3), (Bytes{0x11, 0, 0}));
}

TEST_F(ImageRecordTest, AMaskIsTheSameInAllFourPlanesWithTheObjectsSizeAndShift) {
  // The mask record claims 1 x 1; the object is 2 x 2 and shifted right by 4.
  load({record(2, 2, 0, {}, 2), record(1, 1, 0, chunk(0, {0x00, 0xFF, 0x0F, 0x01, 0xF0}))});
  // With the object's width of 2 the codes give the rows FF 0F and F0 F0; shifted right by 4 these
  // become 0F F0 and 0F 0F. The mask record has a single chunk, which serves all four planes.
  h().setImageIndex(1);
  ASSERT_TRUE(readImageHeader(p().header()));
  h().setShiftCode(0x54);
  h().setDecodeTarget(h().maskArea());
  decodeMaskPlanes(p().screen.buffer, p().header());
  // Finding the mask must not leave its number behind: the header has to name the object's record
  // again.
  EXPECT_EQ(h().imageIndex(), 1);
  for (int k = 0; k < 4; ++k) {
    const uint8_t* at = p().screen.buffer.plane(k) + h().maskArea();
    EXPECT_EQ(Bytes(at, at + 5), (Bytes{0x0F, 0xF0, 0x0F, 0x0F, 0})) << k;
  }
}

// The object refers to record 5, which does not exist. Nothing is decoded, and the image index
// must still be that of the object.
TEST_F(ImageRecordTest, AMaskRecordThatIsMissingLeavesTheAreaAlone) {
  load({record(2, 2, 0, {}, 5)});
  h().setImageIndex(1);
  ASSERT_TRUE(readImageHeader(p().header()));
  h().setDecodeTarget(h().maskArea());
  decodeMaskPlanes(p().screen.buffer, p().header());
  EXPECT_EQ(h().imageIndex(), 1);
  EXPECT_EQ(p().screen.buffer.plane(2)[h().maskArea()], 0);
}

// Direct pictures: one span item of `n` bytes with the given plane codes.
Bytes span(uint8_t n, const std::vector<Bytes>& planes) {
  // The count comes first, then the codes of planes 0 to 3 in that order, each filling the same n
  // bytes of the row.
  Bytes out = {n};
  for (const Bytes& plane : planes) out.insert(out.end(), plane.begin(), plane.end());
  return out;
}

class DirectImageTest : public ImageRecordTest {
 protected:
  // Loads a single direct record and draws it at (x, y). An ASSERT that fails in here leaves this
  // function alone, and the calling test goes on to its own checks.
  void draw(uint16_t rows, const Bytes& stream, uint8_t widthBytes, uint16_t x = 0,
            uint16_t y = 0) {
    load({record(widthBytes, rows, image_record::kKindDirect, stream)});
    h().setImageIndex(1);
    ASSERT_TRUE(readImageHeader(p().header()));
    ASSERT_EQ(h().directImage(), 1);
    h().setImageX(x);
    h().setImageY(y);
    // Both fields are set to something other than 0, so a test can see that drawing clears them.
    h().setNewRectValid(1);
    h().setNextFrameKind(0x03);
    drawDirectImage(p().screen, p().header());
  }
  Bytes page(int plane, uint16_t offset, uint16_t count) {
    Bytes out;
    for (uint16_t i = 0; i < count; ++i)
      out.push_back(p().screen.video.planeByte(plane, static_cast<uint16_t>(offset + i)));
    return out;
  }
};

// Pixel 16 is byte 2, so the row starts at offset 162. The display is filled with 0xCC first,
// which has to survive in the two skipped bytes.
TEST_F(DirectImageTest, SpansSkipsAndPlaneCodes) {
  const uint16_t at = 2 * 80 + 2;
  for (int k = 0; k < 4; ++k)
    for (uint16_t i = 0; i < 8; ++i) p().screen.video.setPlaneByte(k, at + i, 0xCC);
  // Row of 8 bytes: span of 3, skip 2, span of 3. Plane codes: literal, value run, word run,
  // the rest.
  Bytes stream = span(
      3, {{0x03, 1, 2, 3}, {0x83, 0x44}, {0x51, 0x01, 0xA1, 0xA2, 0x01, 0xA3}, {0x52, 7, 8, 9}});
  // A skip is the count taken from 256: 0xFE passes over 2 bytes.
  stream.push_back(0xFE);
  // Plane 1 opens with a run of length zero, 0x80 and its value byte, which writes nothing; the
  // literal code 0x03 after it then fills the span.
  const Bytes second =
      span(3, {{0x52, 4, 5, 6}, {0x80, 0x00, 0x03, 1, 1, 1}, {0x83, 0}, {0x83, 0}});
  stream.insert(stream.end(), second.begin(), second.end());
  draw(1, stream, 8, 16, 2);
  EXPECT_EQ(page(0, at, 8), (Bytes{1, 2, 3, 0xCC, 0xCC, 4, 5, 6}));
  EXPECT_EQ(page(1, at, 8), (Bytes{0x44, 0x44, 0x44, 0xCC, 0xCC, 1, 1, 1}));
  EXPECT_EQ(page(2, at, 8), (Bytes{0xA1, 0xA2, 0xA3, 0xCC, 0xCC, 0, 0, 0}));
  EXPECT_EQ(page(3, at, 8), (Bytes{7, 8, 9, 0xCC, 0xCC, 0, 0, 0}));
  EXPECT_TRUE(p().screen.video.atRest());
  EXPECT_EQ(h().newRectValid(), 0);
  EXPECT_EQ(h().nextFrameKind(), 0);
  EXPECT_EQ(h().directRowsLeft(), 0);
}

// 0x51 is also the number 81, so a span of 81 bytes is where it could be mistaken for a literal
// count.
TEST_F(DirectImageTest, PlaneCodes51And52AreNeverLiteralCounts) {
  // A span of 81 bytes: 0x51 is a word run, 0x52 the rest, in every plane.
  const Bytes wordRun = {0x51, 40, 0x12, 0x34, 0x81, 0x56};
  Bytes rest = {0x52};
  for (int i = 0; i < 81; ++i) rest.push_back(static_cast<uint8_t>(i));
  draw(1, span(81, {wordRun, rest, wordRun, rest}), 81);
  EXPECT_EQ(page(0, 0, 4), (Bytes{0x12, 0x34, 0x12, 0x34}));
  EXPECT_EQ(page(0, 80, 1), (Bytes{0x56}));
  EXPECT_EQ(page(1, 78, 3), (Bytes{78, 79, 80}));
}

TEST_F(DirectImageTest, RepeatCodesRedrawTheRememberedRows) {
  const Bytes a = span(1, {{0x81, 0xA0}, {0x81, 0}, {0x81, 0}, {0x81, 0}});
  const Bytes b = span(1, {{0x81, 0xB0}, {0x81, 0}, {0x81, 0}, {0x81, 0}});
  const Bytes c = span(1, {{0x81, 0xC0}, {0x81, 0}, {0x81, 0}, {0x81, 0}});
  Bytes stream = a;
  stream.insert(stream.end(), {0x7F, 0x02, 0x00});  // a twice more
  stream.insert(stream.end(), b.begin(), b.end());
  stream.insert(stream.end(), {0x7E, 0x02, 0x00});  // (a, b) twice
  stream.insert(stream.end(), c.begin(), c.end());
  stream.insert(stream.end(), {0x7E, 0x01, 0x00});  // (b, c) once
  stream.insert(stream.end(), {0x7F, 0x09, 0x00});  // c until the rows run out
  // The codes ask for more than the picture holds: 3 + 1 + 4 + 1 + 2 rows make 11, so the final
  // repeat of nine is cut to one by the height of 12. The thirteenth row read below must be empty.
  draw(12, stream, 1, 8, 10);
  Bytes column;
  for (uint16_t row = 0; row < 13; ++row)
    column.push_back(p().screen.video.planeByte(0, static_cast<uint16_t>((10 + row) * 80 + 1)));
  EXPECT_EQ(column,
            (Bytes{0xA0, 0xA0, 0xA0, 0xB0, 0xA0, 0xB0, 0xA0, 0xB0, 0xC0, 0xB0, 0xC0, 0xC0, 0x00}));
}

TEST_F(DirectImageTest, PicturesOf256RowsOrMoreArePlacedAtTheOrigin) {
  const Bytes row = span(1, {{0x81, 0xFF}, {0x81, 0}, {0x81, 0}, {0x81, 0}});
  Bytes stream = row;
  // The count is a word with the low byte first, 0x01DF = 479, which with the coded row fills the
  // 480 rows.
  stream.insert(stream.end(), {0x7F, 0xDF, 0x01});  // 479 more rows
  draw(480, stream, 1, 320, 100);
  EXPECT_EQ(h().imageX(), 0);
  EXPECT_EQ(h().imageY(), 0);
  EXPECT_EQ(p().screen.video.planeByte(0, 0), 0xFF);
  EXPECT_EQ(p().screen.video.planeByte(0, 479 * 80), 0xFF);
  // Row 400, byte 40: inside the column that would be filled had the requested position of (320,
  // 100) been used.
  EXPECT_EQ(p().screen.video.planeByte(0, 100 * 80 + 40 + 80 * 300), 0);
}

// The streams fail at different points, yet what was decoded before the fault may stay on the
// page. That is why most cases still expect 0x11 in plane 0.
TEST_F(DirectImageTest, DamagedStreamsStopWithoutDrawingOutsideThePage) {
  const Bytes row = span(2, {{0x82, 0x11}, {0x82, 0x22}, {0x82, 0x33}, {0x82, 0x44}});
  struct Case {
    const char* name;
    uint16_t rows;
    Bytes stream;
    uint16_t y;
    uint8_t expectFirst;  // plane 0 of the first byte of the first row
  };
  // The first plane asks for a run of 5 in a span of 2.
  Bytes overrun = span(2, {{0x85, 0x11}, {0x82, 0x22}, {0x82, 0x33}, {0x82, 0x44}});
  Bytes truncated = row;
  truncated.resize(row.size() - 1);
  Bytes tooMany = row;
  // Repeats the row 65535 times. With 60000 rows this picture falls under the rule for 256 rows or
  // more and starts at the origin, so the y of 200 in its case just picks the row that is looked
  // at.
  tooMany.insert(tooMany.end(), {0x7F, 0xFF, 0xFF});
  const Case cases[] = {
      {"repeat before any coded row", 4, {0x7F, 0x03, 0x00}, 0, 0},
      {"pair repeat after only one coded row", 4,
       [&] {
         Bytes s = row;
         s.insert(s.end(), {0x7E, 0x01, 0x00});
         return s;
       }(),
       0, 0x11},
      {"plane codes that overrun the span", 1, overrun, 0, 0x11},
      {"span data cut short", 1, truncated, 0, 0x11},
      {"more rows than the screen", 60000, tooMany, 200, 0x11},
  };
  for (const Case& c : cases) {
    // Clears what the case before has drawn, which could otherwise satisfy the check.
    p().screen.video.reset();
    draw(c.rows, c.stream, 2, 0, c.y);
    EXPECT_EQ(p().screen.video.planeByte(0, static_cast<uint16_t>(c.y * 80)), c.expectFirst)
        << c.name;
    EXPECT_TRUE(p().screen.video.atRest()) << c.name;
    // The staging rows must stay empty, as a picture running on past the last row of the page
    // would spill there.
    EXPECT_EQ(p().screen.video.planeByte(0, PlanarDisplay::kStagingStart), 0) << c.name;
  }
  // The one row too many reached the last row of the page and nothing below it.
  EXPECT_EQ(p().screen.video.planeByte(3, 479 * 80 + 1), 0x44);
}

}  // namespace
}  // namespace projector

namespace projector {
namespace {

// Valid records with random bytes changed, cut short and decoded with random positions and
// shifts: whatever the bytes say, decoding stays inside the bank, the planes and the page
// (the sanitizer build checks every access) and leaves the display at rest.
TEST(DamagedRecords, RandomDamageNeverReachesOutside) {
  // A fixed seed, so a failing round can be repeated.
  std::mt19937 random(2024);
  authoring::SequenceBuilder b;
  authoring::IndexedPicture picture(9, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 72; ++x) picture.set(x, y, static_cast<uint8_t>((x / 5 + y / 3) % 16));
  authoring::MaskPicture mask(9, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 72; ++x) mask.set(x, y, (x + y) % 7 < 4);
  authoring::IndexedPicture direct(40, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 320; ++x)
      direct.set(x, y,
                 (x / 9 + y / 11) % 5 == 0 ? authoring::IndexedPicture::kKeepPixel
                                           : static_cast<uint8_t>((x * y) % 16));
  // The mask goes in first because the planar picture refers to it by number. The records are then
  // 1 for the mask, 2 for the picture and 3 for the direct picture, the numbers the loop below
  // asks for.
  const uint16_t maskRecord = b.addMask(mask);
  b.addPlanarPicture(picture, maskRecord);
  b.addDirectPicture(direct);
  const std::vector<uint8_t> pristine = b.build();

  testing::TestProjector t;
  Projector& p = t.p();
  int decoded = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> file = pristine;
    // Damage and cuts begin at the first record, so the bytes in front of it stay as they were
    // built.
    const uint16_t start = b.recordOffset(1);
    const int damage = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < damage; ++i)
      file[start + random() % (file.size() - start)] = static_cast<uint8_t>(random());
    // The new length runs from no record bytes at all up to the full file, both included.
    file.resize(start + random() % (file.size() - start + 1));
    Bank& bank = p.image.current();
    // Without this, bytes from a longer file of an earlier round would remain behind the new end.
    bank.fill(0);
    std::copy(file.begin(), file.end(), bank.data());
    bank.setExtent(static_cast<uint32_t>(file.size()));
    SequenceHeader h = p.header();
    for (uint16_t record = 1; record <= 3; ++record) {
      h.setImageIndex(record);
      // Damaged length words can make a record impossible to find; the round then goes on with the
      // next number.
      if (!readImageHeader(p.header())) continue;
      ++decoded;
      h.setShiftCode(static_cast<uint8_t>(random()));
      h.setDecodeTarget(static_cast<uint16_t>(random()));
      h.setImageX(static_cast<uint16_t>(random()));
      // Positions from 480 to 599 lie below the page, so pictures that start outside it are tried
      // as well.
      h.setImageY(static_cast<uint16_t>(random() % 600));
      // Goes by the kind just read rather than by the record number, since damage may have turned
      // one kind into the other.
      if (h.directImage() == 1) {
        drawDirectImage(p.screen, p.header());
      } else {
        decodeImagePlanes(p.screen.buffer, p.header());
        decodeMaskPlanes(p.screen.buffer, p.header());
        EXPECT_EQ(h.imageIndex(), record);
      }
      ASSERT_TRUE(p.screen.video.atRest()) << "round " << round;
    }
  }
  // Up to 900 records could be read in 300 rounds. The lower bound keeps the test from passing
  // when hardly anything was decoded.
  EXPECT_GT(decoded, 300);  // most damaged files still hold records to decode
}

}  // namespace
}  // namespace projector
