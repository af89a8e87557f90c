#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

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

// The area decoded as the format describes it, one plain step after another: strings kept whole
// in a table of byte vectors, every limit checked where the format names it. What the decoder
// gives must match it byte for byte and fault for fault.
struct ReferenceDecoding {
  std::vector<uint8_t> out;
  StageFault fault = StageFault::None;
  StageFault listFault = StageFault::None;  // the list itself cut inside its last code
  uint32_t listFaultAt = 0;
};

ReferenceDecoding referenceDecode(const std::vector<uint8_t>& bytes, CodePacking packing,
                                  uint32_t limit) {
  ReferenceDecoding r;
  std::vector<uint16_t> codes;
  const size_t size = bytes.size();
  size_t i = 0;
  if (packing == CodePacking::Words) {
    for (; i + 1 < size; i += 2)
      codes.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
    if (i < size) r.listFault = StageFault::InputEnds, r.listFaultAt = static_cast<uint32_t>(i);
  } else {
    while (i < size) {
      const uint8_t b = bytes[i];
      const bool escaped = b == 0xFF && i + 1 < size && bytes[i + 1] >= 0xFE;
      const bool oneByte = packing == CodePacking::Bytes7 ? b >= 0x80 : b >= 0x40;
      if (!escaped && oneByte) {
        codes.push_back(packing == CodePacking::Bytes7
                            ? static_cast<uint16_t>(b & 0x7F)
                            : static_cast<uint16_t>(((b >> 6) - 1) * 256 + (b & 0x3F)));
        ++i;
      } else if (i + 1 >= size) {
        r.listFault = StageFault::InputEnds, r.listFaultAt = static_cast<uint32_t>(i);
        break;
      } else {
        codes.push_back(static_cast<uint16_t>(b << 8 | bytes[i + 1]));
        i += 2;
      }
    }
  }
  // Strings as std::string: most are short enough to need no allocation of their own.
  std::vector<std::string> table;
  size_t stringBytes = 0;
  const auto clear = [&] {
    table.assign(256, {});
    for (int c = 0; c < 256; ++c) table[c] = std::string(1, static_cast<char>(c));
    stringBytes = 256;
  };
  clear();
  std::string previous;
  for (const uint16_t code : codes) {
    if (code == lzw::kEndCode) break;
    if (previous.empty()) {
      if (r.out.size() >= limit) return r.fault = StageFault::OutputFull, r;
      previous = std::string(1, static_cast<char>(code & 0xFF));
      r.out.push_back(static_cast<uint8_t>(previous[0]));
      continue;
    }
    if (code == lzw::kClearCode) {
      clear();
      previous.clear();
      continue;
    }
    if (table.size() >= lzw::kMaxCodes || stringBytes + previous.size() + 1 > lzw::kMaxStringBytes)
      return r.fault = StageFault::TableFull, r;
    std::string entry = previous + (code < table.size() ? table[code][0] : previous[0]);
    std::string string = code < table.size() ? table[code] : entry;
    if (string.size() > limit - r.out.size()) return r.fault = StageFault::OutputFull, r;
    stringBytes += entry.size();
    table.push_back(std::move(entry));
    r.out.insert(r.out.end(), string.begin(), string.end());
    previous = std::move(string);
  }
  return r;
}

// Byte streams that reach every rule: real pictures packed and then damaged, random bytes with
// many escapes, codes around the next free one, and strings that grow until a limit.
std::vector<uint8_t> streamFor(std::mt19937& random, CodePacking packing, int kind) {
  const auto below = [&](size_t n) { return static_cast<uint32_t>(random() % n); };
  std::vector<uint8_t> bytes;
  switch (kind) {
    case 0: {
      std::vector<uint8_t> data(1 + below(30000));
      uint8_t v = 0;
      for (auto& b : data) {
        if (below(4) == 0) v = static_cast<uint8_t>(below(6));
        b = v;
      }
      bytes = packLzwCodes(encodeLzwCodes(data, packing), packing);
      for (uint32_t n = below(4); n > 0; --n)
        bytes[below(bytes.size())] = static_cast<uint8_t>(random());
      if (below(3) == 0) bytes.resize(1 + below(bytes.size()));
      break;
    }
    case 1: {
      bytes.resize(1 + below(3000));
      for (auto& b : bytes)
        b = below(8) == 0 ? 0xFF : below(4) == 0 ? 0xFE : static_cast<uint8_t>(random());
      break;
    }
    case 2: {
      // Each code the next free one or close below it: strings grow by a byte a code, so the
      // string bytes run out after a few hundred codes.
      std::vector<uint16_t> codes = {static_cast<uint16_t>(below(256))};
      for (uint32_t next = 256; codes.size() < 600 + below(200); ++next) {
        const uint32_t back = below(5);
        codes.push_back(static_cast<uint16_t>(below(20) == 0 ? lzw::kClearCode
                                              : next > back  ? next - back
                                                             : next));
        if (codes.back() == lzw::kClearCode) next = 255;
      }
      bytes = packLzwCodes(codes, packing);
      break;
    }
    default: {
      // Many short codes: the table of 32,768 codes fills before the string bytes.
      std::vector<uint16_t> codes(32000 + below(1500));
      for (auto& c : codes) c = static_cast<uint16_t>(below(8) == 0 ? 256 + below(8) : below(64));
      bytes = packLzwCodes(codes, packing);
      break;
    }
  }
  if (packing == CodePacking::Words && below(2) == 0) bytes.pop_back();
  return bytes;
}

TEST(LzwArea, DecodesAsTheFormatSaysInPlaceOrAside) {
  std::mt19937 random(2024);
  const CodePacking packings[] = {CodePacking::Words, CodePacking::Bytes7, CodePacking::Bytes6};
  std::vector<uint8_t> buffer(lzw::kMaxOutputBytes + 64);
  for (int round = 0; round < 600; ++round) {
    const CodePacking packing = packings[round % 3];
    const int kind = round / 3 % 4;
    const std::vector<uint8_t> bytes = streamFor(random, packing, kind);
    // The full bank, or a limit that cuts the output short somewhere.
    const uint32_t limit =
        random() % 3 == 0 ? static_cast<uint32_t>(random() % 40000) : lzw::kMaxOutputBytes;
    const ReferenceDecoding expected = referenceDecode(bytes, packing, limit);
    // In place, as the expansion runs it (the output over the packed bytes), or into a buffer
    // of its own; either way nothing past what it reports may change.
    const bool inPlace = round % 2 == 0;
    std::fill(buffer.begin(), buffer.end(), 0xA5);
    std::vector<uint8_t> aside;
    std::span<const uint8_t> packed = bytes;
    if (inPlace) {
      std::memcpy(buffer.data(), bytes.data(), bytes.size());
      packed = std::span(buffer).first(bytes.size());
    } else {
      aside = bytes;
      packed = aside;
    }
    std::vector<uint8_t> before(buffer);
    const LzwAreaResult r = decodeLzwArea(packed, packing, StageOutput{buffer.data(), limit});
    SCOPED_TRACE(::testing::Message() << "round " << round << " kind " << kind << " packing "
                                      << static_cast<int>(packing) << " limit " << limit);
    ASSERT_EQ(r.decoded.written, expected.out.size());
    ASSERT_TRUE(std::equal(expected.out.begin(), expected.out.end(), buffer.begin()));
    ASSERT_TRUE(std::equal(buffer.begin() + r.decoded.written, buffer.end(),
                           before.begin() + r.decoded.written));
    ASSERT_EQ(r.decoded.fault, expected.fault);
    if (!r.decoded.ok()) {
      EXPECT_EQ(r.decoded.faultPlace, FaultPlace::Output);
      EXPECT_EQ(r.decoded.faultOffset, expected.out.size());
      continue;
    }
    EXPECT_EQ(r.codes.fault, expected.listFault);
    if (!r.codes.ok()) {
      EXPECT_EQ(r.codes.faultOffset, expected.listFaultAt);
    }
  }
}

TEST(LzwArea, ListEndingEarlyStillTellsACutLastCode) {
  // 'A' and three new codes give ten bytes, which cover the packed bytes, end code and all; the
  // list is still read on from the bytes as they were, to tell whether its last code is cut.
  for (const bool cut : {false, true}) {
    std::vector<uint8_t> buffer = {0xC1, 0x01, 0x00, 0x01, 0x01,
                                   0x01, 0x02, 0xFF, 0xFF, static_cast<uint8_t>(cut ? 0x05 : 0x85)};
    const std::vector<uint8_t> packed = buffer;
    buffer.resize(64, 0);
    const LzwAreaResult r = decodeLzwArea(std::span(buffer).first(packed.size()),
                                          CodePacking::Bytes7, StageOutput{buffer.data(), 64});
    EXPECT_TRUE(r.decoded.ok());
    EXPECT_EQ(r.decoded.written, 10u);
    EXPECT_EQ(r.codes.fault, cut ? StageFault::InputEnds : StageFault::None) << cut;
  }
}

}  // namespace
}  // namespace projector::packing
