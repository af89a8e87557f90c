#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace projector::packing {

// Run packing of a frame table (`frameCount` entries of 8 bytes), followed by the separator and
// `rest` (what lies behind the table: the image-record area, possibly packed itself).
std::vector<uint8_t> encodeFrameRuns(std::span<const uint8_t> table, uint16_t frameCount,
                                     std::span<const uint8_t> rest);

// Pair packing: every a, 0, b, 0 becomes escape, a, b. The escape must not occur in `data`.
std::vector<uint8_t> encodeFramePairs(std::span<const uint8_t> data, uint8_t escape);

}  // namespace projector::packing
