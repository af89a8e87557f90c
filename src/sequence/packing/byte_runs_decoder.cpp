#include "sequence/packing/byte_runs_decoder.h"

#include <cstring>

#include "sequence/packing/byte_runs_format.h"

namespace projector::packing {

StageResult expandByteRuns(std::span<const uint8_t> input, uint8_t escape,
                           std::span<uint8_t> output) {
  const uint8_t* in = input.data();
  const uint32_t size = static_cast<uint32_t>(input.size());
  uint8_t* out = output.data();
  const uint32_t outLimit = static_cast<uint32_t>(output.size());
  uint32_t i = 0;
  uint32_t position = 0;
  while (i < size) {
    const void* found = std::memchr(in + i, escape, size - i);
    const uint32_t plainEnd =
        found ? static_cast<uint32_t>(static_cast<const uint8_t*>(found) - in) : size;
    const uint32_t plainLength = plainEnd - i;
    if (plainLength > outLimit - position) {
      return stageFault(position, StageFault::OutputFull, i + (outLimit - position));
    }
    std::memcpy(out + position, in + i, plainLength);
    position += plainLength;
    i = plainEnd;
    if (i == size) break;
    if (size - i < byte_runs::kRunBytes) return stageFault(position, StageFault::InputEnds, i);
    const uint32_t count = in[i + 1];
    if (count > outLimit - position) return stageFault(position, StageFault::OutputFull, i);
    std::memset(out + position, in[i + 2], count);
    position += count;
    i += byte_runs::kRunBytes;
  }
  return StageResult{position};
}

}  // namespace projector::packing
