#include "sequence/packing/frame_runs_encoder.h"

#include <cstring>

#include "sequence/packing/frame_runs_format.h"

namespace projector::packing {

namespace {
// resize and copy: the vector's own insert makes g++ 12 at -O3 warn falsely of an overflow.
void append(std::vector<uint8_t>& out, const uint8_t* data, size_t length) {
  const size_t at = out.size();
  out.resize(at + length);
  if (length > 0) std::memcpy(out.data() + at, data, length);
}
}  // namespace

std::vector<uint8_t> encodeFrameRuns(std::span<const uint8_t> table, uint16_t frameCount,
                                     std::span<const uint8_t> rest) {
  using namespace frame_runs;
  std::vector<uint8_t> out;
  out.reserve(table.size() + rest.size() + 16);
  if (frameCount > 0) {
    append(out, table.data(), kHeadBytes);
    // Group g (from 0) is bytes 6..7 of entry g and bytes 0..5 of entry g + 1.
    const uint32_t groups = frameCount - 1u;
    auto group = [&](uint32_t g) { return table.data() + kGroupBytes * g + kHeadBytes; };
    uint32_t g = 0;
    while (g < groups) {
      uint32_t sharing = 1;
      while (g + sharing < groups && sharing < kMaxRunGroups &&
             std::memcmp(group(g), group(g + sharing), kRunSharedBytes) == 0) {
        ++sharing;
      }
      // A run pays from two groups on; a group that starts with the run mark needs one anyway.
      if (sharing >= 2 || group(g)[0] == kRunMark) {
        out.push_back(kRunMark);
        out.push_back(static_cast<uint8_t>(sharing - 1));
        append(out, group(g), kRunSharedBytes);
        for (uint32_t k = 0; k < sharing; ++k) {
          const uint8_t* tail = group(g + k) + kRunSharedBytes;
          append(out, tail, kRunTailBytes);
        }
        g += sharing;
      } else {
        append(out, group(g), kGroupBytes);
        ++g;
      }
    }
    const uint8_t* last = table.data() + kGroupBytes * (frameCount - 1u) + kHeadBytes;
    append(out, last, kTailBytes);
  }
  out.push_back(kSeparator);
  append(out, rest.data(), rest.size());
  return out;
}

std::vector<uint8_t> encodeFramePairs(std::span<const uint8_t> data, uint8_t escape) {
  using namespace frame_runs;
  std::vector<uint8_t> out;
  out.reserve(data.size());
  size_t i = 0;
  while (i < data.size()) {
    if (i + kPairExpandedBytes <= data.size() && data[i + 1] == 0 && data[i + 3] == 0) {
      out.push_back(escape);
      out.push_back(data[i]);
      out.push_back(data[i + 2]);
      i += kPairExpandedBytes;
    } else {
      out.push_back(data[i++]);
    }
  }
  return out;
}

}  // namespace projector::packing
