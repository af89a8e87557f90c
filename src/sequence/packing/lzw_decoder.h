#pragma once
#include <cstdint>
#include <span>

#include "sequence/packing/lzw_format.h"
#include "sequence/packing/stage_output.h"
#include "sequence/packing/stage_result.h"

namespace projector::packing {

// Reads the packed bytes into codes and appends the three end codes. `codes` needs room for
// input.size() + 3 codes. With word packing the caller passes the bytes before lzwLast; with
// the byte packings the bytes up to and including it.
StageResult buildLzwCodes(std::span<const uint8_t> input, lzw::CodePacking packing,
                          std::span<uint16_t> codes, uint32_t& codeCount);

// Decodes a code list (ending in an end code) into `output`. Strings are taken from the output
// written so far, so `output` must not overlap the codes.
StageResult decodeLzwCodes(std::span<const uint16_t> codes, StageOutput output);

}  // namespace projector::packing
