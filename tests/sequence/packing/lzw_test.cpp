#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sequence/packing/lzw_decoder.h"
#include "sequence/packing/lzw_encoder.h"

namespace projector::packing {
namespace {

using lzw::CodePacking;

std::vector<uint16_t> codesOf(const std::vector<uint8_t>& bytes, CodePacking packing,
                              StageResult* r = nullptr) {
  std::vector<uint16_t> codes(bytes.size() + 3);
  uint32_t count = 0;
  const StageResult result = buildLzwCodes(bytes, packing, codes, count);
  if (r) *r = result;
  codes.resize(count);
  return codes;
}

std::vector<uint8_t> decode(const std::vector<uint16_t>& codes, StageResult* r = nullptr) {
  std::vector<uint16_t> list = codes;
  list.insert(list.end(), 3, lzw::kEndCode);
  std::vector<uint8_t> out(65536 + kOutputSlack);
  const StageResult result = decodeLzwCodes(list, StageOutput{out.data(), 65536});
  if (r) *r = result;
  out.resize(result.written);
  return out;
}

TEST(LzwCodeList, SevenBitPackingEscapesAndOneByteCodes) {
  const std::vector<uint8_t> bytes = {0xC1, 0xFF, 0x41, 0x02, 0xFF, 0xFE, 0x83, 0xFF, 0xFF, 0x81};
  const std::vector<uint16_t> expected = {0x41,   0x7F, 0x4102, 0xFFFE, 0x03,
                                          0xFFFF, 0x01, 0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(codesOf(bytes, CodePacking::Bytes7), expected);
}

TEST(LzwCodeList, SixBitPackingOneByteBands) {
  // 0x3F starts a two-byte code that takes the first 0xFF; 0xFF before 0x41 is the one-byte
  // code 0x23F, and 0x41 and 0xFE are one-byte codes too.
  const std::vector<uint8_t> bytes = {0x45, 0x81, 0xC2, 0x3F, 0xFF, 0xFF, 0x41, 0xFE};
  const std::vector<uint16_t> expected = {0x005, 0x101, 0x202,  0x3FFF, 0x23F,
                                          0x001, 0x23E, 0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(codesOf(bytes, CodePacking::Bytes6), expected);
}

TEST(LzwCodeList, DamagedLists) {
  StageResult r;
  codesOf({0x41, 0x00, 0x12}, CodePacking::Words, &r);
  EXPECT_EQ(r.fault, StageFault::InputEnds);
  EXPECT_EQ(r.faultOffset, 2u);
  codesOf({0xC1, 0x12}, CodePacking::Bytes7, &r);
  EXPECT_EQ(r.fault, StageFault::InputEnds);
  codesOf({}, CodePacking::Bytes7, &r);
  EXPECT_EQ(r.fault, StageFault::EmptyCodeList);
}

TEST(LzwDecoder, StringsNewCodesAndClears) {
  EXPECT_EQ(decode({'A', 'B', 256, 258}),
            (std::vector<uint8_t>{'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
  // A code equal to the next free one is the previous string plus its own first byte.
  EXPECT_EQ(decode({'A', 256}), (std::vector<uint8_t>{'A', 'A', 'A'}));
  // After a clear the table starts over and the next code is a single byte again.
  EXPECT_EQ(decode({'A', 'B', lzw::kClearCode, 'C', 256}),
            (std::vector<uint8_t>{'A', 'B', 'C', 'C', 'C'}));
  // The first code stands for its low byte.
  EXPECT_EQ(decode({0x1234}), (std::vector<uint8_t>{0x34}));
}

TEST(LzwDecoder, StopsBeforeTheTableOverflows) {
  // Each repeated single-byte code adds a two-byte string: 32,512 of them fill the table.
  std::vector<uint16_t> codes(1 + 32512, 'a');
  StageResult r;
  decode(codes, &r);
  EXPECT_TRUE(r.ok());
  codes.push_back('a');
  decode(codes, &r);
  EXPECT_EQ(r.fault, StageFault::TableFull);
  // Long strings reach the 65,536 string bytes first.
  std::vector<uint16_t> growing = {'a'};
  for (uint16_t c = 256; c < 256 + 400; ++c) growing.push_back(c);
  decode(growing, &r);
  EXPECT_EQ(r.fault, StageFault::TableFull);
}

class LzwRoundTrip : public ::testing::TestWithParam<CodePacking> {};

TEST_P(LzwRoundTrip, GivesBackTheInputAndClearsInTime) {
  const CodePacking packing = GetParam();
  std::mt19937 random(11);
  for (int round = 0; round < 12; ++round) {
    std::vector<uint8_t> data(static_cast<size_t>(1 + random() % 60000));
    uint8_t v = 0;
    for (auto& b : data) {
      if (round % 3 == 0 || random() % 5 == 0) v = static_cast<uint8_t>(random());
      b = v;
    }
    const auto codes = encodeLzwCodes(data, packing);
    if (packing == CodePacking::Bytes6) {
      EXPECT_TRUE(std::all_of(codes.begin(), codes.end(),
                              [](uint16_t c) { return c < 0x4000 || c == lzw::kClearCode; }));
    }
    const auto bytes = packLzwCodes(codes, packing);
    // Word packing ends in a byte that is not part of the list.
    const std::vector<uint8_t> list(bytes.begin(),
                                    bytes.end() - (packing == CodePacking::Words ? 1 : 0));
    StageResult r;
    const auto read = codesOf(list, packing, &r);
    ASSERT_TRUE(r.ok()) << round;
    std::vector<uint8_t> out(65536 + kOutputSlack);
    const StageResult d = decodeLzwCodes(read, StageOutput{out.data(), 65536});
    ASSERT_TRUE(d.ok()) << round;
    out.resize(d.written);
    ASSERT_EQ(out, data) << round;
  }
}

INSTANTIATE_TEST_SUITE_P(AllPackings, LzwRoundTrip,
                         ::testing::Values(CodePacking::Words, CodePacking::Bytes7,
                                           CodePacking::Bytes6));

}  // namespace
}  // namespace projector::packing
