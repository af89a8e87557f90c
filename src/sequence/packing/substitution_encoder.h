#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace projector::packing {

struct SubstitutionEncoding {
  std::vector<uint8_t> stream;      // what the last pass produced
  std::vector<uint8_t> dictionary;  // entries: a length byte, then the bytes
  std::vector<uint8_t> escapes;     // escapes[k] = escape byte of pass k (pass 0 is undone last)
};

// Packs `input` in `passes` passes over one shared dictionary. Each pass picks its own escape
// byte (the rarest in its input); occurrences of the escape itself travel as a one-byte entry.
SubstitutionEncoding encodeSubstitutions(std::span<const uint8_t> input, uint32_t passes);

}  // namespace projector::packing
