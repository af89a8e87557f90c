#pragma once
// The chain of image records: record 1 at imageRecordsStart, record k + 1 at record k plus its
// length word, a length of 0 ends the chain. Palettes, masks and pictures share one numbering.

#include <cstdint>
#include <optional>

#include "sequence/sequence_header.h"

namespace projector {

// Byte positions inside an image record.
namespace image_record {
inline constexpr uint16_t kLength = 0;          // word: offset of the next record, 0 = end
inline constexpr uint16_t kMaskIndex = 2;       // word: mask record number, 0 = none
inline constexpr uint16_t kWidthBytes = 4;      // byte
inline constexpr uint16_t kHeight = 5;          // byte; a direct picture: word of rows at 5..6
inline constexpr uint16_t kPlaneSize = 7;       // word: bytes per plane
inline constexpr uint16_t kKind = 9;            // byte: 0xFD direct picture, 0xFF palette
inline constexpr uint16_t kData = 11;           // first data byte
inline constexpr uint8_t kKindDirect = 0xFD;
inline constexpr uint8_t kKindPalette = 0xFF;
inline constexpr uint16_t kPaletteBytes = 70;
inline constexpr uint16_t kPlaneChunkHeader = 4;  // length word, plane number, zero byte
}  // namespace image_record

// Offset of record `index` (from 1), or nothing when the chain ends first, the record does not
// lie inside the loaded bytes, or the chain is damaged (a length that does not move forward).
inline std::optional<uint16_t> findImageRecordOffset(const SequenceHeader& header,
                                                     uint16_t index) {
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
