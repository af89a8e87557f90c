#pragma once
// Frame-table entries: 8 bytes each, entry n (from 1) at frameTableOffset + 8 * (n - 1).

#include <array>
#include <cstdint>
#include <optional>

#include "sequence/sequence_header.h"

namespace projector {

inline constexpr uint16_t kFrameEntryBytes = 8;
using FrameEntryBytes = std::array<uint8_t, kFrameEntryBytes>;

namespace frame_kind {
inline constexpr uint8_t kClipWindow = 0x00;
inline constexpr uint8_t kPictureOverlapping = 0x01;
inline constexpr uint8_t kPicture = 0x02;
inline constexpr uint8_t kMovingObject = 0x03;
inline constexpr uint8_t kCompanion = 0x04;
inline constexpr uint8_t kPause = 0x05;
inline constexpr uint8_t kPalette = 0x06;
inline constexpr uint8_t kSaveRegion = 0x16;
inline constexpr uint8_t kDissolve10 = 0x17;
inline constexpr uint8_t kDissolve8 = 0x18;
inline constexpr uint8_t kRestoreRegion = 0x19;
inline constexpr uint8_t kDissolve4 = 0x1A;
inline constexpr uint8_t kWait = 0x1F;
inline constexpr uint8_t kSound = 0x20;
inline constexpr uint8_t kNothing21 = 0x21;
inline constexpr uint8_t kNothing22 = 0x22;
inline constexpr uint8_t kClipWindowNoZoom = 0x24;
inline constexpr uint8_t kLabel = 0x25;
}  // namespace frame_kind

// Where the fields lie in an entry, byte 0 being the kind (the clip-window layout has its own
// header). Words are little-endian.
namespace frame_entry_at {
inline constexpr int kKind = 0;
inline constexpr int kImageIndex = 1;  // word: picture and palette entries
inline constexpr int kImageX = 3;      // word
inline constexpr int kImageY = 5;
inline constexpr int kShift = 6;
inline constexpr int kDelay = 7;  // picture, pause, wait and palette entries
inline constexpr int kSoundKind = 1;
inline constexpr int kSoundArg1 = 2;  // word
inline constexpr int kSoundArg2 = 4;  // word
inline constexpr int kSoundArg3 = 6;  // word
inline constexpr int kLabelText = 1;  // the seven bytes to the end of the entry
}  // namespace frame_entry_at

inline uint16_t frameEntryWord(const FrameEntryBytes& entry, int at) {
  return static_cast<uint16_t>(entry[static_cast<std::size_t>(at)] |
                               (entry[static_cast<std::size_t>(at) + 1] << 8));
}

// Offset of entry n in the bank (n = 0 counts as 1), computed in 16 bits as the format does.
inline uint16_t frameEntryOffset(const SequenceHeader& header, uint16_t n) {
  const uint16_t index = n == 0 ? 0 : static_cast<uint16_t>(n - 1);
  return static_cast<uint16_t>(header.frameTableOffset() + kFrameEntryBytes * index);
}

// An entry is "in the table" when its last byte is at or before frameTableLast, and it is
// readable only when it lies inside the loaded bytes of the bank.
// The table's extent is measured without the 16-bit wrap, so that an entry number far past the
// table never comes round to an offset inside it.
inline bool frameEntryInTable(const SequenceHeader& header, uint16_t n) {
  const uint32_t index = n == 0 ? 0 : n - 1u;
  const uint32_t start = header.frameTableOffset() + kFrameEntryBytes * index;
  return start + kFrameEntryBytes - 1 <= header.frameTableLast() &&
         header.bank().holds(start, kFrameEntryBytes);
}

inline std::optional<FrameEntryBytes> readFrameEntry(const SequenceHeader& header, uint16_t n) {
  const uint32_t start = frameEntryOffset(header, n);
  if (!header.bank().holds(start, kFrameEntryBytes)) return std::nullopt;
  FrameEntryBytes entry{};
  for (uint16_t i = 0; i < kFrameEntryBytes; ++i) entry[i] = header.bank().byte(start + i);
  return entry;
}

}  // namespace projector
