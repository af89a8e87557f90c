#include "sequence/packing/frame_runs_decoder.h"

#include <bit>
#include <cstring>

#include "sequence/packing/frame_runs_format.h"

namespace projector::packing {

namespace {

using frame_runs::kPairBytes;
using frame_runs::kPairExpandedBytes;

constexpr uint32_t kPairRowItems = 5;  // escapes at bytes 0, 3, 6, 9 and 12 of a block
constexpr uint32_t kPairRowMask = 0x1249;
constexpr uint32_t kPairRowOutput = kPairRowItems * kPairExpandedBytes;

// The escape, a and b at `in` become a, 0, b, 0.
inline void writePair(uint8_t* out, const uint8_t* in) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint32_t word = static_cast<uint32_t>(in[1]) | static_cast<uint32_t>(in[2]) << 16;
    std::memcpy(out, &word, sizeof word);
  } else {
    const uint8_t bytes[kPairExpandedBytes] = {in[1], 0, in[2], 0};
    std::memcpy(out, bytes, sizeof bytes);
  }
}

}  // namespace

StageResult expandFramePairs(std::span<const uint8_t> input, uint8_t escape, StageOutput output) {
  using namespace frame_runs;
  const uint8_t* in = input.data();
  const uint32_t size = static_cast<uint32_t>(input.size());
  uint8_t* out = output.data;
  const uint32_t outLimit = output.limit;
  uint32_t i = 0;
  uint32_t position = 0;
  while (i < size) {
    if (!copyPlainBytes(in, i, size, escape, out, position, outLimit)) {
      return stageFault(position, StageFault::OutputFull, i);
    }
    if (i == size) break;
    // Pairs tend to come in rows (runs of zero words), so they get loops of their own: five at
    // a time while the escape stands at every third byte, then one at a time.
    while (i + kBlock <= size && outLimit - position >= kPairRowOutput &&
           (escapeMask(in + i, escape) & kPairRowMask) == kPairRowMask) {
      for (uint32_t k = 0; k < kPairRowItems; ++k) {
        writePair(out + position + k * kPairExpandedBytes, in + i + k * kPairBytes);
      }
      position += kPairRowOutput;
      i += kPairRowItems * kPairBytes;
    }
    if (i == size) break;
    if (in[i] != escape) continue;
    do {
      if (size - i < kPairBytes) return stageFault(position, StageFault::InputEnds, i);
      if (outLimit - position < kPairExpandedBytes) {
        return stageFault(position, StageFault::OutputFull, i);
      }
      writePair(out + position, in + i);
      position += kPairExpandedBytes;
      i += kPairBytes;
    } while (i < size && in[i] == escape);
  }
  return StageResult{position};
}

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
    if (size - i < count) return stageFault(position, StageFault::InputEnds, i);
    if (outLimit - position < count) return stageFault(position, StageFault::OutputFull, i);
    std::memcpy(out + position, in + i, count);
    i += count;
    position += count;
    return StageResult{position};
  };

  if (frameCount > 0) {
    if (StageResult r = copy(kHeadBytes); !r.ok()) return r;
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
      if (runGroups > groups - groupsWritten) {
        return stageFault(position, StageFault::TooManyGroups, runStart);
      }
      const uint8_t* shared = in + i + 2;
      i += 2 + kRunSharedBytes;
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
  return copy(size - i);
}

}  // namespace projector::packing
