#pragma once
// The LZSS bit stream of files that do not begin with "SEQ": items follow each other without
// byte alignment, most significant bit first. A 1 bit is followed by an 8-bit literal; a 0 bit
// by a 12-bit absolute ring position and a 4-bit length (2..17 bytes). Position 0 ends the
// stream. Every decoded byte also goes into the 4,096-byte ring, written from position 1.

#include <cstdint>

namespace projector::packing::lzss {

inline constexpr uint32_t kPositionBits = 12;
inline constexpr uint32_t kLengthBits = 4;
inline constexpr uint32_t kLiteralItemBits = 1 + 8;
inline constexpr uint32_t kMatchItemBits = 1 + kPositionBits + kLengthBits;
inline constexpr uint32_t kMinMatch = 2;
inline constexpr uint32_t kMaxMatch = kMinMatch + (1u << kLengthBits) - 1;  // 17
inline constexpr uint16_t kEndPosition = 0;
inline constexpr uint16_t kFirstWritePosition = 1;

}  // namespace projector::packing::lzss
