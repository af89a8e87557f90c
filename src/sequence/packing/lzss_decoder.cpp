#include "sequence/packing/lzss_decoder.h"

#include <array>
#include <cstring>

#include "sequence/bank.h"
#include "sequence/packing/lzss_format.h"
#include "sequence/packing/thread_scratch.h"

namespace projector::packing {
namespace {

constexpr uint32_t kRing = LzWindow::kSize;
constexpr uint32_t kSlack = 32;  // match copies may run up to 16 bytes past their end

// The ring unrolled in history order, followed by the output: a match source is then always
// `distance` bytes behind in one flat array, whether it lies in this stream or an earlier one.
struct History {
  std::array<uint8_t, kRing + Bank::kSize + kSlack> bytes;
};

// 64 bits of the stream starting at byte `position`, the first byte in the top bits.
inline uint64_t loadBits(const uint8_t* input, size_t size, size_t position) {
  if (position + 8 <= size) {
    uint64_t value;
    std::memcpy(&value, input + position, sizeof value);
    return __builtin_bswap64(value);
  }
  uint64_t value = 0;
  for (size_t i = 0; i < 8; ++i) {
    value <<= 8;
    if (position + i < size) value |= input[position + i];
  }
  return value;
}

void unrollRing(const LzWindow& window, uint8_t* history) {
  // history[h] holds ring position (h + 1) & 0xFFF, so the byte just before the first output
  // byte is the one at ring position 0, the oldest write position-wise.
  std::memcpy(history, window.ring.data() + 1, kRing - 1);
  history[kRing - 1] = window.ring[0];
}

// The last kRing bytes of the history back into the ring: history[h] goes to ring position
// (h + 1) & 0xFFF, so they fill the ring from that position of the first of them to its end,
// and then from 0 on.
void rollRing(LzWindow& window, const uint8_t* history, uint32_t end) {
  const uint32_t first = end - kRing;
  const uint32_t at = (first + 1) & LzWindow::kMask;
  std::memcpy(window.ring.data() + at, history + first, kRing - at);
  std::memcpy(window.ring.data(), history + first + (kRing - at), at);
  window.writePosition = static_cast<uint16_t>((end + 1) & LzWindow::kMask);
}

}  // namespace

StageResult decodeLzss(std::span<const uint8_t> input, LzWindow& window,
                       std::span<uint8_t> output) {
  using namespace lzss;
  // Its own memory: nothing the loop writes there is input.
  uint8_t* __restrict const hist = threadScratch<History>().bytes.data();
  unrollRing(window, hist);
  const uint8_t* in = input.data();
  const size_t inputSize = input.size();
  const uint64_t inputBits = static_cast<uint64_t>(inputSize) * 8;
  const uint32_t outLimit =
      kRing + static_cast<uint32_t>(std::min<size_t>(output.size(), Bank::kSize));
  uint32_t out = kRing;
  uint64_t bitPosition = 0;
  StageResult result;

  for (;;) {
    const uint64_t bits = loadBits(in, inputSize, static_cast<size_t>(bitPosition >> 3))
                          << (bitPosition & 7);
    if (bits >> 63) {
      if (bitPosition + kLiteralItemBits > inputBits) {
        result = stageFault(0, StageFault::InputEnds, static_cast<uint32_t>(bitPosition >> 3));
        break;
      }
      if (out >= outLimit) {
        result = stageFault(0, StageFault::OutputFull, static_cast<uint32_t>(bitPosition >> 3));
        break;
      }
      hist[out++] = static_cast<uint8_t>(bits >> 55);
      bitPosition += kLiteralItemBits;
      continue;
    }
    const uint32_t field = static_cast<uint32_t>(bits >> 47) & 0xFFFF;
    const uint32_t position = field >> kLengthBits;
    if (position == kEndPosition) break;
    if (bitPosition + kMatchItemBits > inputBits) {
      result = stageFault(0, StageFault::InputEnds, static_cast<uint32_t>(bitPosition >> 3));
      break;
    }
    const uint32_t length = (field & 0xF) + kMinMatch;
    if (out + length > outLimit) {
      result = stageFault(0, StageFault::OutputFull, static_cast<uint32_t>(bitPosition >> 3));
      break;
    }
    // The ring position that output byte `out` goes to is (out - kRing + 1) & 0xFFF; the
    // source lies that many bytes behind, a distance of 0 meaning the whole ring.
    const uint32_t writePosition = (out + 1) & LzWindow::kMask;
    uint32_t distance = (writePosition - position) & LzWindow::kMask;
    if (distance == 0) distance = kRing;
    const uint8_t* source = hist + out - distance;
    uint8_t* target = hist + out;
    if (distance >= 16) {
      std::memcpy(target, source, 16);
      if (length > 16) target[16] = source[16];
    } else {
      for (uint32_t i = 0; i < length; ++i) target[i] = source[i];
    }
    out += length;
    bitPosition += kMatchItemBits;
  }

  const uint32_t written = out - kRing;
  std::memcpy(output.data(), hist + kRing, written);
  rollRing(window, hist, out);
  result.written = written;
  return result;
}

}  // namespace projector::packing
