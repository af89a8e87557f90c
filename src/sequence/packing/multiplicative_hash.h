#pragma once
// The encoders' hash for their match and string tables: Fibonacci hashing, whose top bits
// spread keys that differ only in their low bits.

#include <cstdint>

namespace projector::packing {

template <uint32_t Bits>
constexpr uint32_t multiplicativeHash(uint32_t key) {
  static_assert(Bits > 0 && Bits < 32);
  constexpr uint32_t kGoldenRatio32 = 2654435761u;  // 2^32 divided by the golden ratio
  return (key * kGoldenRatio32) >> (32 - Bits);
}

}  // namespace projector::packing
