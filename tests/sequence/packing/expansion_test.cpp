/*
 * Drives expandImage over small packed files written byte by byte and checks the resulting bytes,
 * header fields, extent and fault report. PackedFile supplies a minimal header and appends data
 * from the frame table's offset on. A test puts its bytes first, derives the packed area's last
 * offset from the size reached, and then calls expand, which sets the extent and runs the
 * expansion in place. The output therefore starts where the packed data started. The cases cover
 * the packing forms one by one, along with their guards and edge cases.
 */
#include "sequence/packing/expansion.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sequence/packing/lzss_encoder.h"
#include "sequence/packing/plain_image_fixture.h"

namespace projector::packing {
namespace {

using testing::loadIntoBank;

constexpr uint16_t kTable = 0x260;

// A "SEQ" header with nothing else set; the caller lays out the packed areas.
struct PackedFile {
  Bank bank;
  // The header works on the bank, so the bank has to be declared, and thus constructed, before it.
  SequenceHeader h{bank};
  uint32_t size = kTable;

  PackedFile() {
    bank.setByte(0, 'S');
    bank.setByte(1, 'E');
    bank.setByte(2, 'Q');
    h.setMaskArea(0x1E00);
    h.setFrameTableOffset(kTable);
    h.setImageRecordsStart(kTable);
  }
  // Appends bytes and returns the offset of the first one. Afterwards size is one past the data,
  // so an inclusive last offset is size - 1.
  uint32_t put(std::initializer_list<uint8_t> bytes) {
    const uint32_t start = size;
    for (uint8_t b : bytes) bank.setByte(size++, b);
    return start;
  }
  ExpansionReport expand() {
    // The extent tells the expansion how many bytes count as loaded, so it is set here, after all
    // put calls.
    bank.setExtent(size);
    LzWindow window;
    return expandImage(bank, window);
  }
  std::vector<uint8_t> at(uint32_t offset, uint32_t length) const {
    return std::vector<uint8_t>(bank.data() + offset, bank.data() + offset + length);
  }
};

TEST(Expansion, PlainImageIsLeftAlone) {
  const auto plain = testing::makePlainImage({});
  Bank bank;
  loadIntoBank(bank, plain);
  LzWindow window;
  const ExpansionReport report = expandImage(bank, window);
  EXPECT_EQ(report.form, PackingForm::Plain);
  EXPECT_EQ(bank.extent(), plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bank.data()));
}

TEST(Expansion, ImageWithoutMagicIsLzssEvenIfItsHeaderNamesPackedAreas) {
  // The decoded image says it is run-packed, but a decoded LZSS image is used as it is.
  PackedFile inner;
  inner.h.setRleEscape(0x99);
  inner.h.setRleLast(kTable + 2);
  inner.h.setMaskArea(0x1234);
  // As a run this would become five sevens. The comparison with the whole image below shows that
  // neither the run stage nor the reset of the mask area touched the decoded bytes.
  inner.put({0x99, 5, 7, 0, 0});
  const std::vector<uint8_t> image(inner.bank.data(), inner.bank.data() + inner.size);
  const auto stream = encodeLzss(image);
  Bank bank;
  // The nonzero fill shows that decoding does not depend on a cleared bank.
  bank.fill(0xEE);  // what an earlier file left
  std::memcpy(bank.data(), stream.data(), stream.size());
  bank.setExtent(static_cast<uint32_t>(stream.size()));
  LzWindow window;
  const ExpansionReport report = expandImage(bank, window);
  EXPECT_EQ(report.form, PackingForm::Lzss);
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(bank.extent(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), bank.data()));
}

TEST(Expansion, SubstitutionPassesRunFromTheHighestEscapeDown) {
  PackedFile f;
  f.put({'z', 7, 0});  // the stream
  // An escape is followed by a 16-bit dictionary offset, low byte first, and an entry starts with
  // its length. Pass z reads offset 7 and writes y 3 0, pass y reads offset 3 and writes x 0 0,
  // and pass x reads offset 0 and writes A B. In the opposite order, the inner references would be
  // left unexpanded.
  const uint32_t dict = f.put({2, 'A', 'B', 3, 'x', 0, 0, 3, 'y', 3, 0});
  f.h.setDictStart(static_cast<uint16_t>(dict));
  f.h.setDictLast(static_cast<uint16_t>(f.size - 1));
  f.h.setDictPasses(3);
  f.h.passEscapes()[0] = 'x';
  f.h.passEscapes()[1] = 'y';
  f.h.passEscapes()[2] = 'z';
  // This value and the mask area are set to odd values so that the reset after the expansion is
  // visible. The run stage does not act on it, as the two-byte result shows.
  f.h.setRleLast(0x4444);
  f.h.setMaskArea(0x1000);
  const ExpansionReport report = f.expand();
  ASSERT_TRUE(report.complete());
  EXPECT_EQ(report.form, PackingForm::Substitution);
  EXPECT_EQ(f.at(kTable, 2), (std::vector<uint8_t>{'A', 'B'}));
  EXPECT_EQ(f.h.dictLast(), 0);
  EXPECT_EQ(f.h.dictPasses(), 0);
  EXPECT_EQ(f.h.rleLast(), 0);
  EXPECT_EQ(f.h.maskArea(), 0x1E00);
  EXPECT_EQ(f.h.stashBackgroundArea(), 0x7800);
  // The extent covers the longest pass's output.
  EXPECT_EQ(f.bank.extent(), kTable + 3u);
}

TEST(Expansion, SubstitutionOnePassUsesTheFirstEscape) {
  PackedFile f;
  // Offset 0 names the entry of length 3, so # 0 0 becomes x y z, while the a stays a plain byte.
  f.put({'a', '#', 0, 0, 'b'});
  const uint32_t dict = f.put({3, 'x', 'y', 'z'});
  f.h.setDictStart(static_cast<uint16_t>(dict));
  f.h.setDictLast(static_cast<uint16_t>(f.size - 1));
  f.h.setDictPasses(1);
  f.h.passEscapes()[0] = '#';
  f.h.passEscapes()[1] = 'a';  // not used with one pass
  ASSERT_TRUE(f.expand().complete());
  EXPECT_EQ(f.at(kTable, 5), (std::vector<uint8_t>{'a', 'x', 'y', 'z', 'b'}));
}

TEST(Expansion, SubstitutionWithAnEmptyDictionaryCopiesTheStream) {
  for (const bool withStream : {true, false}) {
    PackedFile f;
    if (withStream) f.put({'a', 'b', 'c'});
    f.h.setDictStart(static_cast<uint16_t>(f.size));
    // A last offset one below the start means an empty dictionary. It is still nonzero, which is
    // enough to select the substitution form. Without a stream, both areas are empty.
    f.h.setDictLast(static_cast<uint16_t>(f.size - 1));
    f.h.setDictPasses(2);
    f.h.passEscapes()[0] = '#';
    f.h.passEscapes()[1] = '$';
    const ExpansionReport report = f.expand();
    ASSERT_TRUE(report.complete()) << withStream << " " << describeFault(report.fault);
    EXPECT_EQ(report.form, PackingForm::Substitution);
    if (withStream) {
      EXPECT_EQ(f.at(kTable, 3), (std::vector<uint8_t>{'a', 'b', 'c'}));
    }
    EXPECT_EQ(f.h.dictLast(), 0);
    EXPECT_EQ(f.h.dictPasses(), 0);
  }
}

TEST(Expansion, SubstitutionGuards) {
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> stream;
    uint16_t passes;
    StageFault fault;
  };
  const Case cases[] = {
      {"offset past the dictionary", {'#', 9, 0}, 1, StageFault::OffsetOutside},
      {"entry longer than the dictionary", {'#', 1, 0}, 1, StageFault::OffsetOutside},
      {"escape without its offset", {'q', '#', 0}, 1, StageFault::InputEnds},
      {"more passes than escape bytes", {'q'}, 11, StageFault::TooManyPasses},
  };
  for (const Case& c : cases) {
    PackedFile f;
    f.put(c.stream);
    const uint32_t dict = f.put({2, 'x', 'y', 9});
    f.h.setDictStart(static_cast<uint16_t>(dict));
    f.h.setDictLast(static_cast<uint16_t>(f.size - 1));
    f.h.setDictPasses(c.passes);
    f.h.passEscapes()[0] = '#';
    const ExpansionReport report = f.expand();
    EXPECT_EQ(report.fault, c.fault) << c.name;
    EXPECT_STREQ(report.stoppedStage, "substitution") << c.name;
  }
}

TEST(Expansion, FrameRunsRebuildTheTable) {
  PackedFile f;
  f.h.setFrameCount(4);
  f.h.setRleEscape(1);
  f.put({0x02, 1, 0, 16, 0, 20});                                     // bytes 0..5 of entry 1
  f.put({0xD0, 5, 0x03, 2, 0, 24, 0, 30});                            // a plain group
  // Four frames need three groups between the first six bytes and the last two. A plain group
  // holds bytes 6..7 of one entry and bytes 0..5 of the next. A run holds 0xFF, the number of
  // groups minus one, the three bytes its groups share (bytes 6..7 and the next kind), then five
  // bytes per group. Here D0 7 02 is shared by the groups that begin entries 3 and 4.
  f.put({0xFF, 1, 0xD0, 7, 0x02, 3, 0, 32, 0, 40, 4, 0, 48, 0, 50});  // a run of two groups
  f.put({0xD0, 9});  // bytes 6..7 of the last entry
  f.put({0xAA});     // the separator
  f.put({'r', 'e', 's', 't'});
  f.h.setFrameRunLast(static_cast<uint16_t>(f.size - 1));
  ASSERT_TRUE(f.expand().complete());
  const std::vector<uint8_t> table = {0x02, 1,   0,   16, 0, 20, 0xD0, 5,  //
                                      0x03, 2,   0,   24, 0, 30, 0xD0, 7,  //
                                      0x02, 3,   0,   32, 0, 40, 0xD0, 7,  //
                                      0x02, 4,   0,   48, 0, 50, 0xD0, 9,  //
                                      'r',  'e', 's', 't'};
  EXPECT_EQ(f.at(kTable, static_cast<uint32_t>(table.size())), table);
  EXPECT_EQ(f.h.frameRunLast(), 0);
  EXPECT_EQ(f.h.rleEscape(), 0);
}

TEST(Expansion, FrameRunEdgeCases) {
  {  // a run count of 0 writes one group
    PackedFile f;
    f.h.setFrameCount(2);
    f.h.setRleEscape(1);
    // The shared bytes are 7 8 9 and the group's own bytes are 10 to 14. Then 15 16 complete entry
    // 2, and the final 0 is the separator.
    f.put({1, 2, 3, 4, 5, 6, 0xFF, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0});
    f.h.setFrameRunLast(static_cast<uint16_t>(f.size - 1));
    ASSERT_TRUE(f.expand().complete());
    EXPECT_EQ(f.at(kTable, 16),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  }
  {  // one frame: six bytes, two bytes, the separator
    PackedFile f;
    f.h.setFrameCount(1);
    f.h.setRleEscape(1);
    f.put({1, 2, 3, 4, 5, 6, 7, 8, 0x55, 'x'});
    f.h.setFrameRunLast(static_cast<uint16_t>(f.size - 1));
    ASSERT_TRUE(f.expand().complete());
    EXPECT_EQ(f.at(kTable, 9), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 'x'}));
  }
  {  // no frames: the table stays empty
    PackedFile f;
    f.h.setRleEscape(1);
    // With no entries to read, 0x55 is taken as the separator and dropped, and the rest moves to
    // the start of the table.
    f.put({0x55, 'x', 'y'});
    f.h.setFrameRunLast(static_cast<uint16_t>(f.size - 1));
    ASSERT_TRUE(f.expand().complete());
    EXPECT_EQ(f.at(kTable, 2), (std::vector<uint8_t>{'x', 'y'}));
  }
}

TEST(Expansion, FrameRunGuards) {
  {  // a run of three groups in a table that has one
    PackedFile f;
    f.h.setFrameCount(2);
    f.h.setRleEscape(1);
    f.put({1, 2, 3, 4, 5, 6, 0xFF, 2, 7, 8, 9});
    // These are the five bytes for each of the three groups, so the fault comes from the group
    // count and not from missing input. The reported offset is that of the 0xFF that opens the
    // run.
    for (int i = 0; i < 15; ++i) f.put({0});
    f.h.setFrameRunLast(static_cast<uint16_t>(f.size - 1));
    const ExpansionReport report = f.expand();
    EXPECT_EQ(report.fault, StageFault::TooManyGroups);
    EXPECT_EQ(report.stoppedOffset, kTable + 6u);
  }
  {  // the packed table ends inside a group
    PackedFile f;
    f.h.setFrameCount(3);
    f.h.setRleEscape(1);
    // Three frames need two groups of eight bytes after the first six, but three bytes remain.
    f.put({1, 2, 3, 4, 5, 6, 7, 8, 9});
    f.h.setFrameRunLast(static_cast<uint16_t>(f.size - 1));
    EXPECT_EQ(f.expand().fault, StageFault::InputEnds);
  }
  {  // pair-packed data without run-packed data under it
    PackedFile f;
    f.h.setRleEscape(1);
    f.put({0x55, 'x'});
    // The run table's last offset stays zero, so the pair stage has no run-packed table to hand
    // its output to.
    f.h.setFramePairLast(static_cast<uint16_t>(f.size - 1));
    const ExpansionReport report = f.expand();
    EXPECT_EQ(report.fault, StageFault::MissingRunTable);
    EXPECT_STREQ(report.stoppedStage, "frame pairs");
  }
}

TEST(Expansion, FramePairsFeedTheRunStage) {
  PackedFile f;
  f.h.setFrameCount(1);
  f.h.setRleEscape(1);
  f.h.setPairEscape(0xE0);
  f.put({0xE0, 2, 9, 0xE0, 3, 4, 0xD0, 5, 0x00, 'z'});
  f.h.setFramePairLast(static_cast<uint16_t>(f.size - 1));
  // The pairs grow the ten packed bytes to twelve, so the run stage's last offset is kTable + 11.
  // It describes the data after the pair stage, not the bytes put above.
  f.h.setFrameRunLast(static_cast<uint16_t>(kTable + 11));
  ASSERT_TRUE(f.expand().complete());
  // Pairs give 2 0 9 0 3 0 4 0 D0 5 0 z: one entry, the separator D0, then the rest.
  EXPECT_EQ(f.at(kTable, 11), (std::vector<uint8_t>{2, 0, 9, 0, 3, 0, 4, 0, 5, 0, 'z'}));
  EXPECT_NE(f.h.framePairLast(), 0);  // kept, as the format leaves it
}

TEST(Expansion, ByteRunsWithACountOfZeroWriteNothing) {
  PackedFile f;
  f.h.setRleEscape(0x90);
  // The run of three gives b b b, the run of zero drops its c, and the run of one is how a plain
  // byte equal to the escape is written.
  f.put({'a', 0x90, 3, 'b', 0x90, 0, 'c', 'd', 0x90, 1, 0x90});
  f.h.setRleLast(static_cast<uint16_t>(f.size - 1));
  ASSERT_TRUE(f.expand().complete());
  EXPECT_EQ(f.at(kTable, 6), (std::vector<uint8_t>{'a', 'b', 'b', 'b', 'd', 0x90}));
  EXPECT_EQ(f.h.rleLast(), 0);
  EXPECT_EQ(f.h.rleEscape(), 0);
}

TEST(Expansion, ByteRunsThatWouldPassTheBankEndStop) {
  PackedFile f;
  f.h.setRleEscape(0x90);
  // 300 runs of 255 bytes ask for 76,500 bytes, more than the 64 KB bank can hold.
  for (int i = 0; i < 300; ++i) f.put({0x90, 255, 7});
  f.h.setRleLast(static_cast<uint16_t>(f.size - 1));
  const ExpansionReport report = f.expand();
  EXPECT_EQ(report.fault, StageFault::OutputFull);
  EXPECT_STREQ(report.stoppedStage, "byte runs");
  EXPECT_LE(f.bank.extent(), Bank::kSize);
}

TEST(Expansion, LzwWordPackingLeavesOutTheByteAtLzwLast) {
  PackedFile f;
  f.h.setRleEscape(1);
  // Codes are 16-bit words, low byte first: H, I, then 0x0100, the first learned string, HI. The
  // 0x77 sits at the last offset and is not decoded.
  f.put({'H', 0, 'I', 0, 0x00, 0x01, 0x77});
  f.h.setLzwLast(static_cast<uint16_t>(f.size - 1));
  const ExpansionReport report = f.expand();
  ASSERT_TRUE(report.complete());
  EXPECT_EQ(report.form, PackingForm::Lzw);
  EXPECT_EQ(f.at(kTable, 4), (std::vector<uint8_t>{'H', 'I', 'H', 'I'}));
  EXPECT_EQ(f.bank.extent(), kTable + 4u);
  // The LZW path stops before the area reset: its fields stay as they were.
  EXPECT_EQ(f.h.rleEscape(), 1);
  EXPECT_NE(f.h.lzwLast(), 0);
}

TEST(Expansion, LzwSevenBitEndAndClearThroughTheHeader) {
  PackedFile f;
  f.h.setRleEscape(1);
  f.h.setLzwPacking(1);
  // A byte with its top bit set carries a literal in the low seven bits, and other codes take two
  // bytes, high byte first. FF FE clears the learned strings, so after C the code 0x100 is not
  // defined yet and stands for C C. FF FF ends the list before C4. The output is A B C C C, five
  // bytes, which the extent confirms.
  f.put({0xC1, 0xC2, 0xFF, 0xFE, 0xC3, 0x01, 0x00, 0xFF, 0xFF, 0xC4});
  f.h.setLzwLast(static_cast<uint16_t>(f.size - 1));
  ASSERT_TRUE(f.expand().complete());
  EXPECT_EQ(f.at(kTable, 4), (std::vector<uint8_t>{'A', 'B', 'C', 'C'}));
  EXPECT_EQ(f.bank.extent(), kTable + 5u);
}

TEST(Expansion, LzwListCutInsideItsLastCodeDecodesTheCodesBeforeIt) {
  PackedFile f;
  f.h.setRleEscape(1);
  f.put({'H', 0, 'I', 0, 0x05});  // half a code before lzwLast
  f.put({0x77});
  f.h.setLzwLast(static_cast<uint16_t>(f.size - 1));
  const ExpansionReport report = f.expand();
  EXPECT_EQ(report.fault, StageFault::InputEnds);
  // The fault points at the first byte of the incomplete code, and the text decoded before it
  // stays in the bank.
  EXPECT_EQ(report.stoppedOffset, kTable + 4u);
  EXPECT_EQ(f.at(kTable, 2), (std::vector<uint8_t>{'H', 'I'}));
}

TEST(Expansion, PackedAreaPastTheLoadedBytesReadsAsZero) {
  PackedFile f;
  f.h.setRleEscape(0x90);
  f.put({'a', 'b'});
  // The packed area is six bytes long, but two are loaded. The other four count as zeros and come
  // out as plain bytes.
  f.h.setRleLast(static_cast<uint16_t>(f.size + 3));
  f.bank.setByte(f.size, 0x90);  // stale bytes of an earlier file, past the loaded ones
  f.bank.setByte(f.size + 1, 200);
  ASSERT_TRUE(f.expand().complete());
  EXPECT_EQ(f.at(kTable, 6), (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0}));
}

}  // namespace
}  // namespace projector::packing
