/*
 * Rebuilds a frame table from its run-packed form and then copies the bytes stored behind it. The
 * input is read once from front to back: head, groups (single or in runs), tail, separator, rest.
 * Each step checks the input and output left before it moves a byte, and a failed check ends the
 * stage with the position reached and the input offset.
 */
#include "sequence/packing/frame_runs_decoder.h"

#include <cstring>

#include "sequence/packing/frame_runs_format.h"

namespace projector::packing {

StageResult expandFrameRuns(std::span<const uint8_t> input, uint16_t frameCount,
                            StageOutput output) {
  using namespace frame_runs;
  const uint8_t* in = input.data();
  const uint32_t size = static_cast<uint32_t>(input.size());
  uint8_t* out = output.data;
  const uint32_t outLimit = output.limit;
  uint32_t i = 0;
  uint32_t position = 0;
  auto copy = [&](uint32_t count) -> StageResult {
    // Comparing against what is left cannot wrap, because i and position never pass their limits;
    // i + count could.
    if (size - i < count) return stageFault(position, StageFault::InputEnds, i);
    if (outLimit - position < count) return stageFault(position, StageFault::OutputFull, i);
    std::memcpy(out + position, in + i, count);
    i += count;
    position += count;
    return StageResult{position};
  };

  if (frameCount > 0) {
    if (StageResult r = copy(kHeadBytes); !r.ok()) return r;
    // Three entries give two groups: 6 + 2 × 8 + 2 = 24 bytes, which is three entries of 8.
    const uint32_t groups = frameCount - 1u;
    uint32_t groupsWritten = 0;
    while (groupsWritten < groups) {
      if (i >= size) return stageFault(position, StageFault::InputEnds, i);
      if (in[i] != kRunMark) {
        if (StageResult r = copy(kGroupBytes); !r.ok()) return r;
        ++groupsWritten;
        continue;
      }
      const uint32_t runStart = i;
      if (size - i < 2 + kRunSharedBytes) return stageFault(position, StageFault::InputEnds, i);
      const uint32_t runGroups = in[i + 1] + 1u;
      // Keeps groupsWritten from passing groups, on which the subtraction here relies.
      if (runGroups > groups - groupsWritten) {
        return stageFault(position, StageFault::TooManyGroups, runStart);
      }
      const uint8_t* shared = in + i + 2;
      i += 2 + kRunSharedBytes;
      // i is already past the run's head, so these two faults name runStart instead.
      if (size - i < runGroups * kRunTailBytes) {
        return stageFault(position, StageFault::InputEnds, runStart);
      }
      if (outLimit - position < runGroups * kGroupBytes) {
        return stageFault(position, StageFault::OutputFull, runStart);
      }
      for (uint32_t g = 0; g < runGroups; ++g) {
        std::memcpy(out + position, shared, kRunSharedBytes);
        std::memcpy(out + position + kRunSharedBytes, in + i, kRunTailBytes);
        position += kGroupBytes;
        i += kRunTailBytes;
      }
      groupsWritten += runGroups;
    }
    if (StageResult r = copy(kTailBytes); !r.ok()) return r;
  }
  if (i >= size) return stageFault(position, StageFault::InputEnds, i);
  i += kSeparatorBytes;
  // With nothing behind the separator this copies 0 bytes and succeeds.
  return copy(size - i);
}

}  // namespace projector::packing
