#pragma once
// The chain of image records: record 1 at imageRecordsStart, record k + 1 at record k plus its
// length word, a length of 0 ends the chain. Palettes, masks and pictures share one numbering.

#include <cstdint>
#include <optional>

#include "sequence/sequence_header.h"

namespace projector {

// Byte positions inside an image record.
namespace image_record {
inline constexpr uint16_t kLength = 0;      // word: offset of the next record, 0 = end
inline constexpr uint16_t kMaskIndex = 2;   // word: mask record number, 0 = none
inline constexpr uint16_t kWidthBytes = 4;  // byte
inline constexpr uint16_t kHeight = 5;      // byte; a direct picture: word of rows at 5..6
inline constexpr uint16_t kPlaneSize = 7;   // word: bytes per plane
inline constexpr uint16_t kKind = 9;        // byte: 0xFD direct picture, 0xFF palette
inline constexpr uint16_t kData = 11;       // first data byte
inline constexpr uint8_t kKindDirect = 0xFD;
inline constexpr uint8_t kKindPalette = 0xFF;
inline constexpr uint16_t kPaletteBytes = 70;
inline constexpr uint16_t kPlaneChunkHeader = 4;  // length word, plane number, zero byte
}  // namespace image_record

// Planar row codes of one plane chunk.
namespace row_code {
inline constexpr uint8_t kLiteral = 0x00;   // w literal bytes: 1 row
inline constexpr uint8_t kFirstRun = 0x01;  // 0x01..0xFC = c: value v, c rows all v
inline constexpr uint8_t kLastRun = 0xFC;
inline constexpr uint8_t kEscapedRepeat = 0xFD;  // count n, escape e, escaped row: n rows
inline constexpr uint8_t kEscaped = 0xFE;        // escape e, escaped row: 1 row
inline constexpr uint8_t kLiteralRepeat = 0xFF;  // count n, w literal bytes: n rows
}  // namespace row_code

// Direct-picture row stream: row repeats, row items and the plane codes of a span.
namespace direct_code {
inline constexpr uint8_t kRepeatLast = 0x7F;       // word m: the last coded row on m rows
inline constexpr uint8_t kRepeatPair = 0x7E;       // word m: the last two coded rows, m times
inline constexpr uint8_t kFirstSkip = 0x80;        // 0x80..0xFF = s: skip 256 - s bytes
inline constexpr uint8_t kMaxSpan = 0x7F;          // 0x00..0x7F = n: a span of n bytes
inline constexpr uint8_t kPlaneRunFlag = 0x80;     // 0x80..0xFF: (code & 0x7F) bytes of one value
inline constexpr uint8_t kPlaneWordRun = 0x51;     // count k, word: k copies of two bytes
inline constexpr uint8_t kPlaneRest = 0x52;        // the rest of the span, literally
inline constexpr uint8_t kMaxPlaneLiteral = 0x7F;  // other 0x00..0x7F = n literal bytes
}  // namespace direct_code

// Offset of record `index` (from 1), or nothing when the chain ends first, the record does not
// lie inside the loaded bytes, or the chain is damaged (a length that does not move forward).
inline std::optional<uint16_t> findImageRecordOffset(const SequenceHeader& header, uint16_t index) {
  if (index == 0) return std::nullopt;
  const Bank& bank = header.bank();
  uint32_t offset = header.imageRecordsStart();
  for (uint16_t k = 1;; ++k) {
    if (!bank.holds(offset, 2)) return std::nullopt;
    const uint16_t length = bank.word(offset);
    if (length == 0) return std::nullopt;
    if (k == index) {
      if (!bank.holds(offset, image_record::kData)) return std::nullopt;
      return static_cast<uint16_t>(offset);
    }
    offset += length;
    if (offset >= Bank::kSize) return std::nullopt;
  }
}

}  // namespace projector
