#pragma once
// Dictionary substitution of the image-record area: a stream followed by one dictionary of
// entries (a length byte n, then n bytes). In a pass's stream the pass's escape byte and a
// little-endian 16-bit offset from the dictionary start stand for that entry's bytes. Several
// passes share the dictionary; the one with the highest number is undone first.

#include <cstdint>

namespace projector::packing::substitution {

inline constexpr uint32_t kReferenceBytes = 3;  // escape, offset low, offset high
inline constexpr uint32_t kMaxPasses = 10;      // escape bytes in the header
inline constexpr uint32_t kMaxEntryLength = 255;

}  // namespace projector::packing::substitution
