/*
 * Undoes one substitution pass by alternating between a run of plain bytes and one dictionary
 * reference until the input is used up. Each early return gives the bytes written so far and the
 * input position where decoding stopped.
 */
#include "sequence/packing/substitution_decoder.h"

#include <cstring>

#include "sequence/packing/substitution_format.h"

namespace projector::packing {

StageResult expandSubstitutionPass(std::span<const uint8_t> input, uint8_t escape,
                                   std::span<const uint8_t> dictionary, StageOutput output) {
  const uint8_t* in = input.data();
  const uint32_t size = static_cast<uint32_t>(input.size());
  const uint32_t dictionarySize = static_cast<uint32_t>(dictionary.size());
  uint8_t* out = output.data;
  const uint32_t outLimit = output.limit;
  uint32_t i = 0;
  uint32_t position = 0;
  while (i < size) {
    // Plain bytes up to the next escape go over in one block.
    if (!copyPlainBytes(in, i, size, escape, out, position, outLimit)) {
      return stageFault(position, StageFault::OutputFull, i);
    }
    if (i == size) break;
    if (size - i < substitution::kReferenceBytes) {
      return stageFault(position, StageFault::InputEnds, i);
    }
    const uint32_t offset = static_cast<uint32_t>(in[i + 1] | (in[i + 2] << 8));
    // The offset test comes first: it keeps the length read inside the dictionary and the
    // subtraction from wrapping. With 10 dictionary bytes and offset 6, the entry may hold at most
    // 3.
    if (offset >= dictionarySize || dictionary[offset] > dictionarySize - offset - 1) {
      return stageFault(position, StageFault::OffsetOutside, i);
    }
    const uint32_t length = dictionary[offset];
    if (length > outLimit - position) return stageFault(position, StageFault::OutputFull, i);
    const uint8_t* entry = dictionary.data() + offset + 1;
    // A block copy reads 16 bytes whatever the length, so entries near the dictionary's end take
    // the exact copy.
    if (length <= kBlock && offset + 1 + kBlock <= dictionarySize) {
      copyBlock(out + position, entry);
    } else {
      std::memcpy(out + position, entry, length);
    }
    position += length;
    i += substitution::kReferenceBytes;
  }
  return StageResult{position};
}

}  // namespace projector::packing
