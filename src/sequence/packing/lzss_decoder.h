#pragma once
#include <cstdint>
#include <span>

#include "sequence/lz_window.h"
#include "sequence/packing/stage_result.h"

namespace projector::packing {

// Decodes one LZSS stream through the ring, which keeps what earlier streams left in it; the
// write position restarts at 1. Input bytes past the end of `input` read as zero bits, so a
// stream that simply stops reads as ended; an item cut short by the end is a fault. The output
// is built aside and then copied to `output`, so the two may overlap (in-place decoding of a
// bank). On a fault the bytes decoded so far are still delivered.
StageResult decodeLzss(std::span<const uint8_t> input, LzWindow& window, std::span<uint8_t> output);

}  // namespace projector::packing
