/*
 * Checks the LZSS decoder against hand-made streams and against a slow second reading, then checks
 * the encoder through the decoder. Stream writes items bit by bit, decode runs the real decoder
 * into a 65,536-byte output, and decodeBitByBit is the reference for random streams. An item is a
 * 1 bit and a byte, or a 0 bit, a 12-bit ring position and a 4-bit length; position 0 ends the
 * stream. Both decoders change the LzWindow they are given, so tests that compare or reuse a ring
 * copy it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "sequence/packing/bit_writer.h"
#include "sequence/packing/lzss_decoder.h"
#include "sequence/packing/lzss_encoder.h"

namespace projector::packing {
namespace {

// The stream read item by item and bit by bit through the ring, as the format describes it.
std::vector<uint8_t> decodeBitByBit(const std::vector<uint8_t>& in, LzWindow& window) {
  std::vector<uint8_t> out;
  size_t byte = 0;
  unsigned bit = 0;
  // Bytes past the end read as zero, so a stream without an end marker runs into a 0 flag and
  // position 0, and stops.
  auto at = [&](size_t i) -> uint32_t { return i < in.size() ? in[i] : 0; };
  // Looks ahead without moving on. Three bytes suffice, since at most 7 + 16 = 23 bits are needed.
  // A lone 'A' packs to 0xA0 0x80: after the flag, bit is 1, 0xA08000 << 1 is 0x1410000, and
  // shifting right by 16 and masking gives 0x41. Callers then add whole bytes, so bit stays as it
  // is.
  auto bits = [&](unsigned count) {
    uint32_t v = ((at(byte) << 16) | (at(byte + 1) << 8) | at(byte + 2)) << bit;
    return (v >> (24 - count)) & ((1u << count) - 1);
  };
  // Each stream writes from position 1, whatever writePosition the window came with. Index 0 is
  // written after a wrap and can be read inside a match, but no match can start there.
  uint16_t w = 1;
  auto emit = [&](uint8_t b) {
    out.push_back(b);
    window.ring[w] = b;
    w = (w + 1) & 0xFFF;
  };
  for (;;) {
    const uint32_t flag = (at(byte) >> (7 - bit)) & 1;
    if (++bit == 8) bit = 0, ++byte;
    if (flag) {
      emit(static_cast<uint8_t>(bits(8)));
      byte += 1;
      continue;
    }
    const uint32_t field = bits(16);
    const uint32_t p = field >> 4;
    if (p == 0) break;
    byte += 2;
    // Each byte is emitted before the next is read, so a match may run into its own output.
    for (uint32_t i = 0; i < (field & 15) + 2; ++i) emit(window.ring[(p + i) & 0xFFF]);
  }
  window.writePosition = w;
  return out;
}

std::vector<uint8_t> decode(const std::vector<uint8_t>& in, LzWindow& window,
                            StageResult* r = nullptr) {
  std::vector<uint8_t> out(65536);
  const StageResult result = decodeLzss(in, window, out);
  if (r) *r = result;
  // Cut to what was written, after a fault too, so callers see the part decoded before it.
  out.resize(result.written);
  return out;
}

// A literal takes 9 bits and a match 17. The stored length l copies l + 2 bytes, so p must fit 12
// bits and l 4 bits. Call bytes() last, as it finishes the writer.
struct Stream {
  BitWriter w;
  Stream& literal(uint8_t b) {
    w.put(1, 1);
    w.put(b, 8);
    return *this;
  }
  Stream& match(uint16_t p, uint8_t l) {
    w.put(0, 1);
    w.put(p, 12);
    w.put(l, 4);
    return *this;
  }
  Stream& end() { return match(0, 0); }
  std::vector<uint8_t> bytes() { return w.finish(); }
};

std::vector<uint8_t> text(const char* s) {
  return std::vector<uint8_t>(s, s + std::strlen(s));
}

TEST(LzssDecoder, MatchLengthsAndOverlappingCopies) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> expected;
  };
  // In the last case, three literals take 27 bits, so the match starts at bit 3 of the fourth
  // byte. It copies three bytes from position 2: 0x01, 0x80, then position 4, which it has just
  // written with 0x01.
  const std::vector<Case> cases = {
      {"L=0 copies two", Stream().literal('A').literal('B').match(1, 0).end().bytes(),
       text("ABAB")},
      {"L=15 copies seventeen, reading what it writes",
       Stream().literal('x').match(1, 15).end().bytes(), std::vector<uint8_t>(18, 'x')},
      {"P=0 ends and writes nothing", Stream().literal('q').end().literal('z').bytes(), text("q")},
      {"items straddle bytes after an odd number of bits",
       Stream().literal(0xFF).literal(0x01).literal(0x80).match(2, 1).end().bytes(),
       {0xFF, 0x01, 0x80, 0x01, 0x80, 0x01}},
  };
  for (const Case& c : cases) {
    LzWindow window;
    StageResult r;
    EXPECT_EQ(decode(c.stream, window, &r), c.expected) << c.name;
    EXPECT_TRUE(r.ok()) << c.name;
  }
}

TEST(LzssDecoder, SecondStreamStartsWithTheRingTheFirstLeft) {
  LzWindow window;
  EXPECT_EQ(decode(Stream().literal('H').literal('I').literal('!').end().bytes(), window),
            text("HI!"));
  EXPECT_EQ(window.writePosition, 4);
  // Position 2 still holds 'I' from the first file; the write position starts again at 1.
  EXPECT_EQ(decode(Stream().match(2, 0).end().bytes(), window), text("I!"));
  // The match reads 'I' at 2 and writes it to 1, then reads '!' at 3 and writes it to 2. Position
  // 3 is left alone.
  EXPECT_EQ(window.ring[1], 'I');
  EXPECT_EQ(window.ring[2], '!');
  EXPECT_EQ(window.ring[3], '!');
}

TEST(LzssDecoder, MatchesTheBitByBitReadingOnRandomStreams) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    LzWindow fast;
    // Random ring contents make a match into a part not yet written show up if the two decoders
    // read different positions.
    for (auto& b : fast.ring) b = static_cast<uint8_t>(random());
    LzWindow slow = fast;
    Stream s;
    const int items = 1 + static_cast<int>(random() % 3000);
    for (int i = 0; i < items; ++i) {
      if (random() % 2) {
        s.literal(static_cast<uint8_t>(random()));
      } else {
        // Position 0 is left out because it would end the stream early. With at most 3000 items of
        // 17 bytes, the output stays under 65,536 bytes.
        s.match(static_cast<uint16_t>(1 + random() % 4095), static_cast<uint8_t>(random() % 16));
      }
    }
    const auto stream = s.end().bytes();
    ASSERT_EQ(decode(stream, fast), decodeBitByBit(stream, slow)) << round;
    ASSERT_EQ(fast.ring, slow.ring) << round;
    ASSERT_EQ(fast.writePosition, slow.writePosition) << round;
  }
}

TEST(LzssDecoder, StopsAtItemsCutShortAndAtTheBankEnd) {
  // The two literals take 18 bits, so a cut after 3 bytes leaves the match flag and five position
  // bits. 0x801 has its top bit set, so the part that is left is already nonzero.
  auto full = Stream().literal('a').literal('b').match(0x801, 3).end().bytes();
  LzWindow window;
  StageResult r;
  // Cut inside the match: its position is not zero, so the stream is damaged.
  decode(std::vector<uint8_t>(full.begin(), full.begin() + 3), window, &r);
  EXPECT_EQ(r.fault, StageFault::InputEnds);
  EXPECT_EQ(r.written, 2u);
  // A stream that simply stops after whole items reads zero bits: the end marker.
  auto unterminated = Stream().literal('a').literal('b').bytes();
  EXPECT_EQ(decode(unterminated, window, &r), text("ab"));
  EXPECT_TRUE(r.ok());

  Stream big;
  big.literal(0);
  // One literal and 3855 matches of 17 bytes give exactly 65,536 bytes, so the next match no
  // longer fits.
  for (int i = 0; i < 3900; ++i) big.match(1, 15);
  decode(big.end().bytes(), window, &r);
  EXPECT_EQ(r.fault, StageFault::OutputFull);
  EXPECT_LE(r.written, 65536u);
}

TEST(LzssEncoder, RoundTripsAndNeverUsesPositionZero) {
  std::mt19937 random(3);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> data(static_cast<size_t>(random() % 20000));
    uint8_t v = 0;
    for (auto& b : data) {
      if (random() % 6 == 0) v = static_cast<uint8_t>(random() % (round % 2 ? 4 : 256));
      b = v;
    }
    LzWindow before;
    for (auto& b : before.ring) b = static_cast<uint8_t>(random());
    // The encoder isn't told about this random ring, so a match that relied on bytes it had not
    // written itself would spoil the round trip. A match at position 0 would too, by ending the
    // stream early.
    LzWindow window = before;
    const auto packed = encodeLzss(data);
    EXPECT_EQ(decode(packed, window), data) << round;
    // The first flag is the top bit of the first byte, and 'S' is 0x53, with that bit clear.
    EXPECT_TRUE(packed.empty() || packed[0] >= 0x80);  // a literal first: never "SEQ"
    if (data.size() > 1000) {
      EXPECT_LT(packed.size(), data.size() * 3 / 4);
    }
  }
}

TEST(LzssEncoder, StreamThatReliesOnAnEarlierRingNeedsThatRing) {
  const auto first = text("the quick brown fox jumps over the lazy dog, again and again");
  const auto second = text("over the lazy dog: the quick brown fox");
  LzWindow window;
  decode(encodeLzss(first), window);
  LzssEncoding options;
  // "over the lazy dog" lies at ring positions 27 to 43 and can be copied while the second text
  // goes to 1 to 17. The old "the quick brown fox" at 1 to 19 is overwritten by the time it is
  // wanted, so a match must be checked against the ring as it stands at that moment.
  options.knownRing = &window;
  const auto packed = encodeLzss(second, options);
  EXPECT_LT(packed.size(), encodeLzss(second).size());
  LzWindow afterFirst = window;
  EXPECT_EQ(decode(packed, afterFirst), second);
  LzWindow fresh;
  EXPECT_NE(decode(packed, fresh), second);
}

}  // namespace
}  // namespace projector::packing
