#pragma once
// Compares an escape-coded unpacking stage with a plain reading of its format on one input.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sequence/packing/stage_output.h"
#include "sequence/packing/stage_result.h"

namespace projector::packing {

// Reads `in` one item at a time, as an escape-coded format words it: a byte other than the
// escape writes itself; the escape and the two bytes behind it, a and b, write
// `itemBytes(a, b)`. Appends to `out` and says where it stopped.
template <typename ItemBytes>
StageResult readItemByItem(const std::vector<uint8_t>& in, uint8_t escape, uint32_t limit,
                           std::vector<uint8_t>& out, ItemBytes itemBytes) {
  uint32_t i = 0;
  while (i < in.size()) {
    if (in[i] != escape) {
      if (out.size() >= limit) return stageFault(uint32_t(out.size()), StageFault::OutputFull, i);
      out.push_back(in[i++]);
      continue;
    }
    if (in.size() - i < 3) return stageFault(uint32_t(out.size()), StageFault::InputEnds, i);
    const std::vector<uint8_t> item = itemBytes(in[i + 1], in[i + 2]);
    if (item.size() > limit - out.size()) {
      return stageFault(uint32_t(out.size()), StageFault::OutputFull, i);
    }
    out.insert(out.end(), item.begin(), item.end());
    i += 3;
  }
  return StageResult{uint32_t(out.size())};
}

// `reference(in, escape, limit, out)` appends what the format makes of `in` to `out` and says
// where it stopped; `stage(in, escape, output)` is the decoder under test.
template <typename Stage, typename Reference>
testing::AssertionResult expandsLikeReference(Stage stage, Reference reference,
                                              const std::vector<uint8_t>& in, uint8_t escape,
                                              uint32_t limit) {
  std::vector<uint8_t> expected;
  const StageResult want = reference(in, escape, limit, expected);
  std::vector<uint8_t> out(limit + kOutputSlack, 0xAA);
  const StageResult got = stage(in, escape, StageOutput{out.data(), limit});
  if (got.written != want.written || got.fault != want.fault ||
      got.faultOffset != want.faultOffset || got.faultPlace != want.faultPlace) {
    return testing::AssertionFailure()
           << "wrote " << got.written << " and stopped with fault " << int(got.fault) << " at "
           << got.faultOffset << "; the reading wrote " << want.written << " and stopped with "
           << int(want.fault) << " at " << want.faultOffset;
  }
  const auto [wrong, _] = std::mismatch(expected.begin(), expected.end(), out.begin());
  if (wrong != expected.end()) {
    return testing::AssertionFailure() << "output differs at " << (wrong - expected.begin());
  }
  return testing::AssertionSuccess();
}

}  // namespace projector::packing
