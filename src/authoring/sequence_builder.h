#pragma once
// Assembles a plain sequence file: a header that starts from the built-in sequence's values,
// a frame table of 8-byte entries and a chain of image records (planar pictures, masks,
// palettes, direct pictures, raw records). Frame and record numbers count from 1, in the
// order they are added. The offsets and counts of the table and the chain are filled in by
// build().

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "authoring/indexed_picture.h"
#include "sequence/bank.h"
#include "sequence/frame_entry.h"
#include "sequence/image_record.h"
#include "sequence/sequence_header.h"

namespace projector::authoring {

inline constexpr uint8_t kNoShiftByte = 0x50;
// The shift byte of a picture entry for a shift of n pixels (n > 0 right, n < 0 left).
inline uint8_t shiftByteFor(int n) {
  return static_cast<uint8_t>(kNoShiftByte + n);
}

struct DacColour {
  uint8_t r = 0, g = 0, b = 0;  // 6 bits each
};

// The 70 data bytes of a palette record, as an author fills them.
struct PaletteColours {
  std::array<uint8_t, 16> egaRegisters{};
  uint8_t border = 0;
  std::array<DacColour, 16> dac{};
};
std::array<uint8_t, image_record::kPaletteBytes> paletteRecordData(const PaletteColours& colours);

using FrameEntry = std::array<uint8_t, kFrameEntryBytes>;

class SequenceBuilder {
 public:
  SequenceBuilder();

  // The header being built, for settings (tempo, offsets, areas, key fields...). build()
  // overwrites only the frame-table and image-chain fields.
  SequenceHeader header() { return SequenceHeader(*header_); }
  // Where the frame table starts (the image chain follows it). Default: right after the header.
  void setFrameTableOffset(uint16_t offset) { frameTableOffset_ = offset; }

  // Frame entries; each returns its frame number.
  uint16_t addPicture(uint8_t kind, uint16_t imageRecord, uint16_t x, uint8_t y, uint8_t delay = 0,
                      uint8_t shiftByte = kNoShiftByte);
  // A clip window (kind 0, or 0x24): top and bottom up to 511, their ninth bits in byte 7.
  uint16_t addClipWindow(uint16_t left, uint16_t right, uint16_t top, uint16_t bottom,
                         uint8_t kind = frame_kind::kClipWindow);
  uint16_t addPause(uint8_t delay);
  uint16_t addWait(uint8_t delay);
  uint16_t addPaletteFrame(uint16_t paletteRecord, uint8_t delay = 0);
  uint16_t addSound(uint8_t soundKind, uint16_t arg1, uint16_t arg2, uint16_t arg3);
  // A label of up to 7 characters, padded with spaces.
  uint16_t addLabel(std::string_view label);
  uint16_t addEntry(const FrameEntry& entry);

  // Image records; each returns its record number.
  uint16_t addPlanarPicture(const IndexedPicture& picture, uint16_t maskRecord = 0);
  uint16_t addMask(const MaskPicture& mask);
  uint16_t addPalette(const PaletteColours& colours);
  // A direct picture; 256 rows or more are always drawn at (0, 0) by the player.
  uint16_t addDirectPicture(const IndexedPicture& picture);
  // A record taken byte for byte, length word included (the chain follows that word).
  uint16_t addRawRecord(std::vector<uint8_t> record);

  std::size_t frameCount() const { return frames_.size(); }
  std::size_t recordCount() const { return records_.size(); }
  // Offset in the built file of image record `record` (from 1).
  uint16_t recordOffset(uint16_t record) const;

  // The bytes of the file. Throws std::length_error when it would not fit in one 64 KB bank.
  std::vector<uint8_t> build() const;

 private:
  uint16_t addRecord(std::vector<uint8_t> record);
  uint32_t imageRecordsStart() const;

  std::unique_ptr<Bank> header_;
  uint16_t frameTableOffset_ = kHeaderEnd;
  std::vector<FrameEntry> frames_;
  std::vector<std::vector<uint8_t>> records_;
};

}  // namespace projector::authoring
