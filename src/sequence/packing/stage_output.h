#pragma once
// Where an in-place stage writes its output. The stage may produce up to `limit` bytes, and the
// buffer holds kOutputSlack writable bytes behind them, so that short copies and fills can move
// whole 16-byte blocks; the bytes past what the stage reports as written mean nothing.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace projector::packing {

inline constexpr uint32_t kOutputSlack = 32;
inline constexpr uint32_t kBlock = 16;

struct StageOutput {
  uint8_t* data;
  uint32_t limit;
};

// Copies 16 bytes, all loaded before any is stored: the first n bytes arrive right even when the
// source runs on into the target, as long as those n lie before it.
inline void copyBlock(uint8_t* to, const uint8_t* from) {
  uint64_t low;
  uint64_t high;
  std::memcpy(&low, from, 8);
  std::memcpy(&high, from + 8, 8);
  std::memcpy(to, &low, 8);
  std::memcpy(to + 8, &high, 8);
}

// `length` bytes from a source that lies wholly before the target (or elsewhere); may write up
// to 15 bytes past the end and read up to 15 bytes past the source's end.
inline void copyForward(uint8_t* to, const uint8_t* from, uint32_t length) {
  if (length <= kBlock) {
    copyBlock(to, from);
  } else {
    std::memcpy(to, from, length);
  }
}

// `count` copies of `value`; may write up to 31 bytes past the end (short runs are the common
// case, so they get two blocks without a loop).
inline void fillForward(uint8_t* to, uint8_t value, uint32_t count) {
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), pattern);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + kBlock), pattern);
  for (uint32_t k = 2 * kBlock; k < count; k += kBlock) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), pattern);
  }
#else
  const uint64_t pattern = 0x0101010101010101ull * value;
  for (uint32_t k = 0; k < count; k += kBlock) {
    std::memcpy(to + k, &pattern, 8);
    std::memcpy(to + k + 8, &pattern, 8);
  }
#endif
}

// Position of the first `value` in in[from, size), or size: whole words at a time while they
// hold none of it.
inline uint32_t findByte(const uint8_t* in, uint32_t from, uint32_t size, uint8_t value) {
  const uint64_t ones = 0x0101010101010101ull;
  const uint64_t pattern = ones * value;
  uint32_t i = from;
  while (i + 8 <= size) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    const uint64_t x = word ^ pattern;
    const uint64_t zeroBytes = (x - ones) & ~x & (ones << 7);
    if (zeroBytes != 0) return i + static_cast<uint32_t>(__builtin_ctzll(zeroBytes) >> 3);
    i += 8;
  }
  while (i < size && in[i] != value) ++i;
  return i;
}

// Bit k set when byte k of the 16 at `from` is `value`. Needs 16 readable bytes at `from`.
inline uint32_t escapeMask(const uint8_t* from, uint8_t value) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value)))));
#else
  uint32_t mask = 0;
  for (uint32_t k = 0; k < kBlock; ++k) mask |= static_cast<uint32_t>(from[k] == value) << k;
  return mask;
#endif
}

// Copies the 16 bytes at `from` to `to` as one block and returns how many of them come before
// the first `escape` (16 when there is none). Needs 16 readable bytes at `from`.
inline uint32_t copyPlainBlock(uint8_t* to, const uint8_t* from, uint8_t escape) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
  const auto hits = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(escape)))));
  return hits ? static_cast<uint32_t>(__builtin_ctz(hits)) : kBlock;
#else
  copyBlock(to, from);
  uint32_t n = 0;
  while (n < kBlock && from[n] != escape) ++n;
  return n;
#endif
}

// Copies plain bytes from in[i] on up to the next escape or the end of the input. Returns false
// when the output limit comes first, with the output full and `i` at the first byte that did not
// fit (nothing past the limit is counted as written).
inline bool copyPlainBytes(const uint8_t* in, uint32_t& i, uint32_t size, uint8_t escape,
                           uint8_t* out, uint32_t& position, uint32_t limit) {
  while (i + kBlock <= size) {
    const uint32_t n = copyPlainBlock(out + position, in + i, escape);
    if (n > limit - position) {
      i += limit - position;
      position = limit;
      return false;
    }
    position += n;
    i += n;
    if (n < kBlock) return true;
  }
  for (; i < size && in[i] != escape; ++i) {
    if (position >= limit) return false;
    out[position++] = in[i];
  }
  return true;
}

}  // namespace projector::packing
