/*
 * Compresses bytes into a ring-buffer LZSS stream and expands it again. The encoder finds earlier
 * occurrences through hash chains over the input itself, then turns each input offset into the
 * slot where the decoder's ring will hold that byte, so both sides must agree on kStart and kMask.
 * Input that ends in mid-item stops the decoder with the bytes written so far.
 */
#include "support/byte_lzss.h"

#include <array>

namespace bench_support {
namespace {

constexpr uint32_t kRing = 4096;
constexpr uint32_t kMask = kRing - 1;
constexpr uint32_t kMaxMatch = 18;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kStart = kRing - kMaxMatch;

}  // namespace

std::vector<uint8_t> encodeByteLzss(std::span<const uint8_t> input) {
  std::vector<uint8_t> out;
  std::vector<int32_t> head(1 << 14, -1);
  std::vector<int32_t> previous(input.size(), -1);
  auto hash = [&](size_t i) {
    // Reads three bytes, so callers first check i + kMinMatch against the size; the shift by 18
    // leaves 14 bits, matching the size of head.
    return ((input[i] | (input[i + 1] << 8) | (input[i + 2] << 16)) * 2654435761u) >> 18;
  };
  size_t flagAt = 0;
  unsigned flagBit = 8;
  size_t i = 0;
  while (i < input.size()) {
    if (flagBit == 8) {
      flagAt = out.size();
      out.push_back(0);
      flagBit = 0;
    }
    uint32_t bestLength = 0;
    size_t bestSource = 0;
    if (i + kMinMatch <= input.size()) {
      int chain = 0;
      for (int32_t s = head[hash(i)]; s >= 0 && chain < 64; s = previous[s], ++chain) {
        // Chains run from newest to oldest, so the first source more than 4078 bytes back ends the
        // search.
        if (i - s > kRing - kMaxMatch) break;
        uint32_t length = 0;
        while (length < kMaxMatch && i + length < input.size() &&
               input[s + length] == input[i + length])
          ++length;
        if (length > bestLength) bestLength = length, bestSource = s;
      }
    }
    const size_t step = bestLength >= kMinMatch ? bestLength : 1;
    if (bestLength >= kMinMatch) {
      // The decoder puts output byte n in slot (4078 + n) & 4095, so source 20 becomes slot 2.
      const uint32_t position = (kStart + static_cast<uint32_t>(bestSource)) & kMask;
      out.push_back(static_cast<uint8_t>(position & 0xFF));
      out.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (bestLength - kMinMatch)));
    } else {
      out[flagAt] = static_cast<uint8_t>(out[flagAt] | (1u << flagBit));
      out.push_back(input[i]);
    }
    ++flagBit;
    for (size_t k = 0; k < step; ++k, ++i) {
      if (i + kMinMatch <= input.size()) {
        const uint32_t h = hash(i);
        previous[i] = head[h];
        head[h] = static_cast<int32_t>(i);
      }
    }
  }
  return out;
}

size_t decodeByteLzss(std::span<const uint8_t> input, std::span<uint8_t> output) {
  std::array<uint8_t, kRing> ring{};
  uint32_t r = kStart;
  size_t in = 0;
  size_t out = 0;
  unsigned flags = 0;
  while (in < input.size()) {
    // The 0xFF00 marker shifts down with the flags: bit 8 stays set for seven shifts and clears on
    // the eighth, when a new flag byte is due.
    if (((flags >>= 1) & 0x100) == 0) {
      flags = input[in++] | 0xFF00u;
      if (in >= input.size()) break;
    }
    if (flags & 1) {
      if (out >= output.size()) break;
      const uint8_t c = input[in++];
      output[out++] = c;
      ring[r++ & kMask] = c;
    } else {
      if (in + 2 > input.size()) break;
      uint32_t position = input[in] | ((input[in + 1] & 0xF0u) << 4);
      const uint32_t length = (input[in + 1] & 0x0Fu) + kMinMatch;
      in += 2;
      if (out + length > output.size()) break;
      for (uint32_t k = 0; k < length; ++k) {
        // Copying one byte at a time lets a match read bytes it has just written, as a run needs.
        const uint8_t c = ring[position++ & kMask];
        output[out++] = c;
        ring[r++ & kMask] = c;
      }
    }
  }
  return out;
}

}  // namespace bench_support
