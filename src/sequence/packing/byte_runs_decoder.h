#pragma once
#include <cstdint>
#include <span>

#include "sequence/packing/stage_result.h"

namespace projector::packing {

StageResult expandByteRuns(std::span<const uint8_t> input, uint8_t escape,
                           std::span<uint8_t> output);

}  // namespace projector::packing
