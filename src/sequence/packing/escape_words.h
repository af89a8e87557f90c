#pragma once
// The escape-coded stages (pairs, byte runs) find their items 64 input bytes at a time: the
// escapes of a word are found as a bit mask first, so the next item comes from the mask rather
// than from a look at the input that waits for the item before it. The wide compares need AVX2,
// which is checked once at run time; without it the stages take their item-by-item loops.

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PROJECTOR_ESCAPE_WORDS 1
#include <immintrin.h>
#endif

namespace projector::packing {

inline constexpr uint32_t kEscapeWord = 64;

// Of the escapes that begin three-byte items (the escape and two bytes of data), those that
// start an item when the first one does: an escape among the two data bytes of an earlier item
// is data. Escapes at least three bytes apart all start items, the case of nearly all real data.
inline uint64_t itemStarts(uint64_t escapes) {
  if ((escapes & ((escapes << 1) | (escapes << 2))) == 0) return escapes;
  uint64_t starts = 0;
  while (escapes != 0) {
    const int k = __builtin_ctzll(escapes);
    starts |= uint64_t{1} << k;
    escapes &= ~(uint64_t{7} << k);
  }
  return starts;
}

#if PROJECTOR_ESCAPE_WORDS

inline bool canScanEscapeWords() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}

// Bit k set when byte k of the 64 at `from` is the escape that `escapes` holds in every byte.
__attribute__((target("avx2"))) inline uint64_t escapeBitsOfWord(const uint8_t* from,
                                                                 __m256i escapes) {
  constexpr uint32_t kHalf = kEscapeWord / 2;
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + kHalf));
  const auto lowHits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, escapes)));
  const auto highHits =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, escapes)));
  return lowHits | static_cast<uint64_t>(highHits) << kHalf;
}

#endif  // PROJECTOR_ESCAPE_WORDS

}  // namespace projector::packing
