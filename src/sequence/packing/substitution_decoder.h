#pragma once
#include <cstdint>
#include <span>

#include "sequence/packing/stage_output.h"
#include "sequence/packing/stage_result.h"

namespace projector::packing {

// One pass: copies `input` to `output`, replacing each escape-and-offset by its dictionary entry.
// `output` must not overlap `input` or `dictionary`.
StageResult expandSubstitutionPass(std::span<const uint8_t> input, uint8_t escape,
                                   std::span<const uint8_t> dictionary, StageOutput output);

}  // namespace projector::packing
