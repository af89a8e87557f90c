#pragma once
#include <cstdint>
#include <span>

#include "sequence/packing/stage_output.h"
#include "sequence/packing/stage_result.h"

namespace projector::packing {

// Pair packing: the escape followed by a and b becomes a, 0, b, 0.
StageResult expandFramePairs(std::span<const uint8_t> input, uint8_t escape, StageOutput output);

// Run packing: rebuilds `frameCount` entries, drops the separator and copies what follows.
StageResult expandFrameRuns(std::span<const uint8_t> input, uint16_t frameCount,
                            StageOutput output);

}  // namespace projector::packing
