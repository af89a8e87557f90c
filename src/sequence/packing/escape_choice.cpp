/*
 * Picks escape values from a count of all 256 byte values.
 */
#include "sequence/packing/escape_choice.h"

#include <array>

namespace projector::packing {
namespace {

std::array<uint32_t, 256> histogram(std::span<const uint8_t> data) {
  std::array<uint32_t, 256> counts{};
  for (const uint8_t b : data) ++counts[b];
  return counts;
}

}  // namespace

// The strict comparison keeps the lowest value on a tie; empty data gives 0, or 1 when zero is
// avoided.
uint8_t leastFrequentByte(std::span<const uint8_t> data, bool avoidZero) {
  const auto counts = histogram(data);
  uint32_t best = avoidZero ? 1 : 0;
  for (uint32_t v = best + 1; v < 256; ++v) {
    if (counts[v] < counts[best]) best = v;
  }
  return static_cast<uint8_t>(best);
}

std::optional<uint8_t> absentByte(std::span<const uint8_t> data) {
  const auto counts = histogram(data);
  // The counter is signed so that it can pass below 0 and end the loop.
  for (int v = 255; v >= 0; --v) {
    if (counts[static_cast<size_t>(v)] == 0) return static_cast<uint8_t>(v);
  }
  return std::nullopt;
}

}  // namespace projector::packing
