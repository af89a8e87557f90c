#include "sequence/packing/byte_runs_decoder.h"

#include <cstring>

#include "sequence/packing/byte_runs_format.h"
#include "sequence/packing/escape_words.h"

namespace projector::packing {

namespace {

using byte_runs::kMaxRun;
using byte_runs::kRunBytes;

#if PROJECTOR_ESCAPE_WORDS

constexpr uint32_t kWideBlock = 32;
// A run is filled 64 bytes at a time: nearly every run of a picture is shorter than that, so
// the loop behind the first stores is seldom taken.
constexpr uint32_t kRunFillBytes = 2 * kWideBlock;
// One step copies the plain bytes before a run in whole blocks (at most a word's worth) and
// fills the run in whole fills; the quick loop runs only while that fits in the output.
constexpr uint32_t kStepOutputRoom =
    kEscapeWord + (kMaxRun + kRunFillBytes - 1) / kRunFillBytes * kRunFillBytes;
// The word and the last run or block that can start in it must lie in the input.
constexpr uint32_t kWordInputNeed = kEscapeWord + kBlock;

__attribute__((target("avx2"))) inline void fillRun(uint8_t* to, uint8_t value, uint32_t count) {
  const __m256i pattern = _mm256_set1_epi8(static_cast<char>(value));
  uint32_t k = 0;
  do {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k), pattern);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k + kWideBlock), pattern);
    k += kRunFillBytes;
  } while (k < count);
}

__attribute__((target("avx2"))) inline void copyPlain(uint8_t* to, const uint8_t* from,
                                                      uint32_t count) {
  uint32_t k = 0;
  do {
    copyBlock(to + k, from + k);
    k += kBlock;
  } while (k < count);
}

// Items through words of 64 input bytes, each starting where an item starts, whose run starts
// are known as a bit mask before any of them is expanded. Stops at the start of an item when
// the input no longer holds a word or the output has no room for a whole step.
__attribute__((target("avx2"))) void expandWords(const uint8_t* in, uint32_t& inputAt,
                                                 uint32_t size, uint8_t escape, StageOutput output,
                                                 uint32_t& outputAt) {
  if (size - inputAt < kWordInputNeed || output.limit - outputAt < kStepOutputRoom) return;
  // Pointers in locals: the stores through `to` could otherwise reach the caller's counters.
  const uint8_t* word = in + inputAt;
  const uint8_t* const lastWord = in + size - kWordInputNeed;
  uint8_t* to = output.data + outputAt;
  uint8_t* const lastStep = output.data + output.limit - kStepOutputRoom;
  const __m256i escapes = _mm256_set1_epi8(static_cast<char>(escape));
  while (word <= lastWord && to <= lastStep) {
    uint64_t starts = itemStarts(escapeBitsOfWord(word, escapes));
    const uint8_t* next = word;  // where the next item of the word starts
    while (starts != 0 && to <= lastStep) {
      const uint8_t* run = word + __builtin_ctzll(starts);
      starts &= starts - 1;
      const auto plainBytes = static_cast<uint32_t>(run - next);
      copyPlain(to, next, plainBytes);
      to += plainBytes;
      const uint32_t count = run[1];
      fillRun(to, run[2], count);
      to += count;
      next = run + kRunBytes;
    }
    const uint8_t* const wordEnd = word + kEscapeWord;
    if (starts == 0 && next < wordEnd && to <= lastStep) {  // plain to the word's end
      const auto plainBytes = static_cast<uint32_t>(wordEnd - next);
      copyPlain(to, next, plainBytes);
      to += plainBytes;
      next = wordEnd;
    }
    word = next;
  }
  inputAt = static_cast<uint32_t>(word - in);
  outputAt = static_cast<uint32_t>(to - output.data);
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
#if PROJECTOR_ESCAPE_WORDS
  if (canScanEscapeWords()) expandWords(in, i, size, escape, output, position);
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
