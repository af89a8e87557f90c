#pragma once
// Picture-like plain sequence images close to the bank size: a header, a frame table, and
// planar pictures whose rows repeat with small changes and hold long runs, as drawn art does.

#include <cstdint>
#include <vector>

namespace bench_support {

std::vector<uint8_t> makePictureImage(uint32_t frameCount, uint32_t targetSize);

}  // namespace bench_support
