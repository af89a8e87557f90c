#pragma once
// Byte runs of the image-record area: the escape byte, a count and a value stand for count
// copies of the value (a count of 0 writes nothing). The escape itself travels as a run of one.

#include <cstdint>

namespace projector::packing::byte_runs {

inline constexpr uint32_t kRunBytes = 3;
inline constexpr uint32_t kMaxRun = 255;

}  // namespace projector::packing::byte_runs
