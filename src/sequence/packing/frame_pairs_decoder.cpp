// Pair packing: the escape followed by a and b becomes a, 0, b, 0.
//
// Seen byte by byte, the expansion has no structure across bytes once it is known which escapes
// start a pair: an escape writes nothing, the a and b behind it write themselves and a zero,
// every other byte writes itself. On processors with AVX2 the decoder works on 64-byte words: it
// finds the escapes that start a pair as a bit mask, and then turns each 8 bytes into their
// output with one byte shuffle taken from a table indexed by the pair starts that reach into
// them. The item-by-item loop takes the rest of the input and every word without room in the
// output, so both ways give the same bytes and the same faults.

#include <array>
#include <bit>
#include <cstring>

#include "sequence/packing/escape_words.h"
#include "sequence/packing/frame_runs_decoder.h"
#include "sequence/packing/frame_runs_format.h"

namespace projector::packing {

namespace {

using frame_runs::kPairBytes;
using frame_runs::kPairExpandedBytes;

constexpr uint32_t kPairRowItems = 5;  // escapes at bytes 0, 3, 6, 9 and 12 of a block
constexpr uint32_t kPairRowMask = 0x1249;
constexpr uint32_t kPairRowOutput = kPairRowItems * kPairExpandedBytes;

// The escape, a and b at `in` become a, 0, b, 0.
inline void writePair(uint8_t* out, const uint8_t* in) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint32_t word = static_cast<uint32_t>(in[1]) | static_cast<uint32_t>(in[2]) << 16;
    std::memcpy(out, &word, sizeof word);
  } else {
    const uint8_t bytes[kPairExpandedBytes] = {in[1], 0, in[2], 0};
    std::memcpy(out, bytes, sizeof bytes);
  }
}

// From in[i] on to the end of the input, one item at a time (with quick paths for stretches of
// plain bytes and rows of pairs). `i` must stand at the start of an item.
StageResult expandItems(const uint8_t* in, uint32_t i, uint32_t size, uint8_t escape,
                        StageOutput output, uint32_t position) {
  uint8_t* out = output.data;
  const uint32_t outLimit = output.limit;
  while (i < size) {
    if (!copyPlainBytes(in, i, size, escape, out, position, outLimit)) {
      return stageFault(position, StageFault::OutputFull, i);
    }
    if (i == size) break;
    // Pairs tend to come in rows (runs of zero words), so they get loops of their own: five at
    // a time while the escape stands at every third byte, then one at a time.
    while (i + kBlock <= size && outLimit - position >= kPairRowOutput &&
           (escapeMask(in + i, escape) & kPairRowMask) == kPairRowMask) {
      for (uint32_t k = 0; k < kPairRowItems; ++k) {
        writePair(out + position + k * kPairExpandedBytes, in + i + k * kPairBytes);
      }
      position += kPairRowOutput;
      i += kPairRowItems * kPairBytes;
    }
    if (i == size) break;
    if (in[i] != escape) continue;
    do {
      if (size - i < kPairBytes) return stageFault(position, StageFault::InputEnds, i);
      if (outLimit - position < kPairExpandedBytes) {
        return stageFault(position, StageFault::OutputFull, i);
      }
      writePair(out + position, in + i);
      position += kPairExpandedBytes;
      i += kPairBytes;
    } while (i < size && in[i] == escape);
  }
  return StageResult{position};
}

#if PROJECTOR_ESCAPE_WORDS

constexpr uint32_t kWordBytes = kEscapeWord;
constexpr uint32_t kPieceBytes = 8;
constexpr uint32_t kPiecesPerWord = kWordBytes / kPieceBytes;
// A piece's shuffle depends on the pair starts among its own 8 bytes and the 2 before them.
constexpr uint32_t kReachBack = kPairBytes - 1;
constexpr uint32_t kPieceIndexBits = kPieceBytes + kReachBack;
constexpr uint32_t kPieceShapes = 1u << kPieceIndexBits;
// A word writes its 64 bytes less one for each escape that starts a pair and plus one for each
// a and b in it (two of them may belong to a pair of the word before): at most 86 bytes, and the
// last piece's 16-byte store may reach 16 past its start. A word is expanded only with this much
// room left in the output.
constexpr uint32_t kWordOutputRoom = 128;
constexpr uint8_t kShuffleZero = 0x80;  // a shuffle control byte that writes 0

// The shuffle that expands a piece of one shape, and how many bytes of its output count. A
// piece writes at most 12 bytes, so the last control byte is free to hold that length.
struct PieceShuffle {
  alignas(16) uint8_t control[16];
  static constexpr uint32_t kLengthSlot = 15;
  uint32_t length() const { return control[kLengthSlot]; }
};

using PieceTable = std::array<PieceShuffle, kPieceShapes>;

// Bit j of a piece's shape tells whether a pair starts at byte j − 2 of the piece.
constexpr PieceTable makePieceTable() {
  PieceTable table{};
  for (uint32_t shape = 0; shape < kPieceShapes; ++shape) {
    PieceShuffle& shuffle = table[shape];
    for (uint8_t& c : shuffle.control) c = kShuffleZero;
    uint32_t length = 0;
    for (uint32_t t = 0; t < kPieceBytes; ++t) {
      const bool startsPair = (shape >> (t + kReachBack)) & 1u;
      const bool inPair = ((shape >> (t + 1)) | (shape >> t)) & 1u;
      if (startsPair) continue;
      shuffle.control[length++] = static_cast<uint8_t>(t);
      if (inPair) shuffle.control[length++] = kShuffleZero;
    }
    // The table is a constant: a piece that reached its length slot would stop the build.
    if (length > PieceShuffle::kLengthSlot) throw "a piece writes into its length slot";
    shuffle.control[PieceShuffle::kLengthSlot] = static_cast<uint8_t>(length);
  }
  return table;
}

constexpr PieceTable kPieceTable = makePieceTable();

// Expands whole words from in[inputAt] on while they and their output fit; leaves `inputAt` and
// `outputAt` at the start of an item, ready for the item-by-item loop.
__attribute__((target("avx2"))) void expandWords(const uint8_t* in, uint32_t& inputAt,
                                                 uint32_t size, uint8_t escape, StageOutput output,
                                                 uint32_t& outputAt) {
  uint8_t* out = output.data;
  // Kept in locals: the stores through `out` could otherwise reach the caller's counters.
  uint32_t i = inputAt;
  uint32_t position = outputAt;
  const __m256i escapes = _mm256_set1_epi8(static_cast<char>(escape));
  uint64_t previousStarts = 0;  // pair starts of the word before; its top two reach into this one
  while (size - i >= kWordBytes && output.limit - position >= kWordOutputRoom) {
    const uint64_t reachIn = previousStarts >> (kWordBytes - kReachBack);
    const uint64_t covered = (reachIn & 1u) | ((reachIn >> 1) * 3u);
    const uint64_t found = escapeBitsOfWord(in + i, escapes);
    if (found == 0 && reachIn == 0) {  // a word of plain bytes
      std::memcpy(out + position, in + i, kWordBytes);
      position += kWordBytes;
      i += kWordBytes;
      previousStarts = 0;
      continue;
    }
    const uint64_t starts = itemStarts(found & ~covered);
    const uint64_t firstShape = (starts << kReachBack) | reachIn;
#pragma GCC unroll 8
    for (uint32_t p = 0; p < kPiecesPerWord; ++p) {
      const uint32_t shape =
          static_cast<uint32_t>(p == 0 ? firstShape : starts >> (p * kPieceBytes - kReachBack)) &
          (kPieceShapes - 1);
      const __m128i bytes =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i + p * kPieceBytes));
      const PieceShuffle& shuffle = kPieceTable[shape];
      const __m128i control = _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle.control));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + position),
                       _mm_shuffle_epi8(bytes, control));
      position += shuffle.length();
    }
    i += kWordBytes;
    previousStarts = starts;
  }
  // A pair that reaches past the last word is taken again from its escape by the item-by-item
  // loop: an escape as the last byte has written nothing yet; one before it has written a and a
  // zero.
  if (previousStarts >> (kWordBytes - 1)) {
    i -= 1;
  } else if ((previousStarts >> (kWordBytes - 2)) & 1u) {
    i -= 2;
    position -= 2;
  }
  inputAt = i;
  outputAt = position;
}

#endif  // PROJECTOR_ESCAPE_WORDS

}  // namespace

StageResult expandFramePairs(std::span<const uint8_t> input, uint8_t escape, StageOutput output) {
  const uint8_t* in = input.data();
  const auto size = static_cast<uint32_t>(input.size());
  uint32_t i = 0;
  uint32_t position = 0;
#if PROJECTOR_ESCAPE_WORDS
  if (canScanEscapeWords()) expandWords(in, i, size, escape, output, position);
#endif
  return expandItems(in, i, size, escape, output, position);
}

}  // namespace projector::packing
