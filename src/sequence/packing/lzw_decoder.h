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

// Decodes a code list (ending in an end code) into `output`, at most lzw::kMaxOutputBytes of it.
// The decoding works in a store of its own and writes `output` when it ends, exactly the bytes
// it reports (no slack needed behind them).
StageResult decodeLzwCodes(std::span<const uint16_t> codes, StageOutput output);

struct LzwAreaResult {
  StageResult decoded;  // what the decoding wrote, and where it stopped if it did
  StageResult codes;    // whether the code list is whole (a list cut inside its last code)
};

// The two steps in one pass: the packed bytes (as buildLzwCodes takes them) decoded into
// `output`, written as decodeLzwCodes writes it, so it may overlap them. Gives what
// buildLzwCodes and decodeLzwCodes give on the same bytes; the list is told empty (and nothing
// decoded) only when `packed` is.
LzwAreaResult decodeLzwArea(std::span<const uint8_t> packed, lzw::CodePacking packing,
                            StageOutput output);

}  // namespace projector::packing
