#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "sequence/packing/lzw_format.h"

namespace projector::packing {

// Codes for `input`, with a clear code wherever the decoder's table would otherwise pass its
// limits: 32,768 codes and 65,536 string bytes, and for the six-bit byte packing codes of at
// most 14 bits. No end code is added (the decoder appends its own).
std::vector<uint16_t> encodeLzwCodes(std::span<const uint8_t> input, lzw::CodePacking packing);

// The codes in bytes as the packing lays them out. For word packing one extra byte follows:
// lzwLast names it and it is not part of the list.
std::vector<uint8_t> packLzwCodes(std::span<const uint16_t> codes, lzw::CodePacking packing);

}  // namespace projector::packing
