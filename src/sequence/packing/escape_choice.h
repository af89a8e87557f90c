#pragma once
// Choosing escape bytes for the packings that mark their codes with one.

#include <cstdint>
#include <optional>
#include <span>

namespace projector::packing {

// The byte value that occurs least often (the lowest such value), never 0 when `avoidZero`.
uint8_t leastFrequentByte(std::span<const uint8_t> data, bool avoidZero);

// A byte value that does not occur at all, preferring 0xFF downwards; nothing when all 256 do.
std::optional<uint8_t> absentByte(std::span<const uint8_t> data);

}  // namespace projector::packing
