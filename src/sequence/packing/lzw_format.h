#pragma once
// LZW codes of the image-record area. Codes 0..255 are single bytes, new codes start at 256,
// 0xFFFE clears the table and 0xFFFF ends the list. How the codes sit in bytes depends on the
// header's lzwPacking: 0 = little-endian words; 1 = one byte 0x80|c for codes below 0x80, else a
// big-endian word; anything else = one byte for codes 0x000..0x03F, 0x100..0x13F, 0x200..0x23F,
// else a big-endian word whose top two bits are 0 (so at most 14 bits).

#include <cstdint>

namespace projector::packing::lzw {

inline constexpr uint16_t kEndCode = 0xFFFF;
inline constexpr uint16_t kClearCode = 0xFFFE;
inline constexpr uint16_t kFirstFreeCode = 256;
inline constexpr uint32_t kMaxCodes = 32768;
inline constexpr uint32_t kMaxStringBytes = 65536;
inline constexpr uint32_t kEndCodesAppended = 3;
inline constexpr uint32_t kMaxOutputBytes = 65536;  // the decoder writes at most one bank
inline constexpr uint32_t kMaxTwoByteCodeSmallPacking = 0x4000;  // 14 bits

enum class CodePacking : uint8_t { Words = 0, Bytes7 = 1, Bytes6 = 2 };

inline CodePacking codePackingOf(uint8_t lzwPacking) {
  if (lzwPacking == 0) return CodePacking::Words;
  if (lzwPacking == 1) return CodePacking::Bytes7;
  return CodePacking::Bytes6;
}

}  // namespace projector::packing::lzw
