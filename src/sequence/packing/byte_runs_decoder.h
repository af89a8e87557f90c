/*
 * Expands escape-coded byte runs into the caller's buffer, stopping with a fault when input or
 * output runs out.
 */
#pragma once
#include <cstdint>
#include <span>

#include "sequence/packing/stage_output.h"
#include "sequence/packing/stage_result.h"

namespace projector::packing {

StageResult expandByteRuns(std::span<const uint8_t> input, uint8_t escape, StageOutput output);

}  // namespace projector::packing
