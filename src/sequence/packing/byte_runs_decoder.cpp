#include "sequence/packing/byte_runs_decoder.h"

#include <cstring>

#include "sequence/packing/byte_runs_format.h"

namespace projector::packing {

namespace {

using byte_runs::kMaxRun;
using byte_runs::kRunBytes;

#if defined(__SSE2__)

constexpr uint32_t kWindowBytes = kEscapeWindow;
// A run is filled three blocks at a time: nearly every run of a picture is shorter than that,
// so the loop behind the first stores is seldom taken.
constexpr uint32_t kRunFillBytes = 3 * kBlock;
// One step copies the plain bytes before a run in whole blocks (at most a window's worth) and
// fills the run in whole fills; the quick loop runs only while that fits in the output.
constexpr uint32_t kStepOutputRoom =
    kWindowBytes + (kMaxRun + kRunFillBytes - 1) / kRunFillBytes * kRunFillBytes;
// The window and the last run or block that can start in it must lie in the input.
constexpr uint32_t kWindowInputNeed = kWindowBytes + kBlock;

inline void fillRun(uint8_t* to, uint8_t value, uint32_t count) {
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
  uint32_t k = 0;
  do {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), pattern);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + kBlock), pattern);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 2 * kBlock), pattern);
    k += kRunFillBytes;
  } while (k < count);
}

inline void copyPlain(uint8_t* to, const uint8_t* from, uint32_t count) {
  uint32_t k = 0;
  do {
    copyBlock(to + k, from + k);
    k += kBlock;
  } while (k < count);
}

// Items through windows of 64 input bytes, each starting where an item starts, whose run starts
// are known as a bit mask before any of them is expanded: the next run is found from the mask,
// not from a look at the input that depends on the run before. Stops at the start of an item
// when the input no longer holds a window or the output has no room for a whole step.
void expandThroughWindows(const uint8_t* in, uint32_t& inputAt, uint32_t size, uint8_t escape,
                          StageOutput output, uint32_t& outputAt) {
  uint8_t* out = output.data;
  uint32_t i = inputAt;  // locals: the stores through `out` could reach the caller's counters
  uint32_t position = outputAt;
  auto roomForStep = [&] { return output.limit - position >= kStepOutputRoom; };
  while (size - i >= kWindowInputNeed && roomForStep()) {
    const uint8_t* window = in + i;
    uint64_t starts = itemStarts(escapeBits(window, escape));
    uint32_t next = 0;  // where the next item of the window starts
    while (starts != 0 && roomForStep()) {
      const auto run = static_cast<uint32_t>(__builtin_ctzll(starts));
      starts &= starts - 1;
      const uint32_t plain = run - next;
      copyPlain(out + position, window + next, plain);
      position += plain;
      const uint32_t count = window[run + 1];
      fillRun(out + position, window[run + 2], count);
      position += count;
      next = run + kRunBytes;
    }
    if (starts == 0 && next < kWindowBytes && roomForStep()) {  // plain to the window's end
      copyPlain(out + position, window + next, kWindowBytes - next);
      position += kWindowBytes - next;
      next = kWindowBytes;
    }
    i += next;
  }
  inputAt = i;
  outputAt = position;
}

#endif

}  // namespace

StageResult expandByteRuns(std::span<const uint8_t> input, uint8_t escape, StageOutput output) {
  const uint8_t* in = input.data();
  const uint32_t size = static_cast<uint32_t>(input.size());
  uint8_t* out = output.data;
  const uint32_t outLimit = output.limit;
  uint32_t i = 0;
  uint32_t position = 0;
#if defined(__SSE2__)
  expandThroughWindows(in, i, size, escape, output, position);
#endif
  while (i < size) {
    if (!copyPlainBytes(in, i, size, escape, out, position, outLimit)) {
      return stageFault(position, StageFault::OutputFull, i);
    }
    if (i == size) break;
    do {
      if (size - i < kRunBytes) return stageFault(position, StageFault::InputEnds, i);
      const uint32_t count = in[i + 1];
      if (count > outLimit - position) return stageFault(position, StageFault::OutputFull, i);
      fillForward(out + position, in[i + 2], count);
      position += count;
      i += kRunBytes;
    } while (i < size && in[i] == escape);
  }
  return StageResult{position};
}

}  // namespace projector::packing
