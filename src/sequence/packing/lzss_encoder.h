#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "sequence/lz_window.h"

namespace projector::packing {

struct LzssEncoding {
  // The ring as the decoder will find it when this stream starts, if the caller knows it (the
  // files decoded before this one in the same run). Without it the stream refers only to bytes
  // it wrote itself and decodes the same after any earlier file.
  const LzWindow* knownRing = nullptr;
};

// A stream ending in the end marker (a match at position 0), padded with zero bits.
// The first item is a literal, so the stream can never begin with the "SEQ" magic.
std::vector<uint8_t> encodeLzss(std::span<const uint8_t> input, const LzssEncoding& options = {});

}  // namespace projector::packing
