#include "sequence/packing/byte_runs_decoder.h"

#include <cstring>

#include "sequence/packing/byte_runs_format.h"

namespace projector::packing {

StageResult expandByteRuns(std::span<const uint8_t> input, uint8_t escape, StageOutput output) {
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
    do {
      if (size - i < byte_runs::kRunBytes) return stageFault(position, StageFault::InputEnds, i);
      const uint32_t count = in[i + 1];
      if (count > outLimit - position) return stageFault(position, StageFault::OutputFull, i);
      fillForward(out + position, in[i + 2], count);
      position += count;
      i += byte_runs::kRunBytes;
    } while (i < size && in[i] == escape);
  }
  return StageResult{position};
}

}  // namespace projector::packing
