#pragma once
// The yardstick LZSS: byte-aligned, as the classic ring decoders are. A flag byte announces
// eight items, least significant bit first (1 = literal byte, 0 = match); a match is two bytes
// holding a 12-bit ring position and a 4-bit length (3..18). The ring starts zeroed with its
// write position at 4096 - 18.

#include <cstdint>
#include <span>
#include <vector>

namespace bench_support {

std::vector<uint8_t> encodeByteLzss(std::span<const uint8_t> input);

// Returns the bytes written; stops at the end of the input or of the output.
size_t decodeByteLzss(std::span<const uint8_t> input, std::span<uint8_t> output);

}  // namespace bench_support
