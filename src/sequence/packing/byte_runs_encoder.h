#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace projector::packing {

// Runs of four or more equal bytes become escape, count, value; the escape byte itself always
// travels as a run. The escape must not be 0 (a zero escape marks a file as plain).
std::vector<uint8_t> encodeByteRuns(std::span<const uint8_t> data, uint8_t escape);

}  // namespace projector::packing
