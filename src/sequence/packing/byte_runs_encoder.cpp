/*
 * Packs bytes in one greedy pass, each step taking the longest run at the current position.
 */
#include "sequence/packing/byte_runs_encoder.h"

#include <algorithm>

#include "sequence/packing/byte_runs_format.h"

namespace projector::packing {

namespace {
constexpr size_t kShortestRun = 4;
}

std::vector<uint8_t> encodeByteRuns(std::span<const uint8_t> data, uint8_t escape) {
  std::vector<uint8_t> out;
  out.reserve(data.size());
  size_t i = 0;
  while (i < data.size()) {
    const uint8_t value = data[i];
    // The count must fit one byte, so 300 equal bytes split into runs of 255 and 45.
    size_t run = 1;
    while (i + run < data.size() && data[i + run] == value && run < byte_runs::kMaxRun) ++run;
    // A coded run costs three bytes, so shorter runs stay literal.
    if (run >= kShortestRun || value == escape) {
      out.push_back(escape);
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(value);
    } else {
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                 data.begin() + static_cast<std::ptrdiff_t>(i + run));
    }
    i += run;
  }
  return out;
}

}  // namespace projector::packing
