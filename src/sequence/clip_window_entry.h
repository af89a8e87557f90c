#pragma once
// The clip-window layout of a frame entry (kinds 0x00 and 0x24) and the clip window in force.

#include <array>
#include <cstdint>

#include "sequence/frame_entry.h"
#include "sequence/sequence_header.h"

namespace projector {

struct ClipWindow {
  uint16_t left = 0;
  uint16_t right = 0;
  uint16_t top = 0;
  uint16_t bottom = 0;
  friend bool operator==(const ClipWindow&, const ClipWindow&) = default;
};

namespace clip_entry {
inline constexpr uint16_t kLeft = 1;       // word
inline constexpr uint16_t kRight = 3;      // word
inline constexpr uint16_t kTopLow = 5;     // low 8 bits of the top row
inline constexpr uint16_t kBottomLow = 6;  // low 8 bits of the bottom row
inline constexpr uint16_t kHighBits = 7;   // which of top and bottom lie at 256 or below
inline constexpr uint8_t kTopHigh = 1;
inline constexpr uint8_t kBottomHigh = 2;
inline constexpr uint8_t kBothHigh = 3;
inline constexpr uint16_t kRowHigh = 256;
}  // namespace clip_entry

// Only the values 1, 2 and 3 of the high-bits byte add 256; any other value adds nothing.
inline ClipWindow decodeClipWindow(const FrameEntryBytes& entry) {
  using namespace clip_entry;
  const uint8_t high = entry[kHighBits];
  const bool topHigh = high == kTopHigh || high == kBothHigh;
  const bool bottomHigh = high == kBottomHigh || high == kBothHigh;
  ClipWindow w;
  w.left = static_cast<uint16_t>(entry[kLeft] | (entry[kLeft + 1] << 8));
  w.right = static_cast<uint16_t>(entry[kRight] | (entry[kRight + 1] << 8));
  w.top = static_cast<uint16_t>(entry[kTopLow] + (topHigh ? kRowHigh : 0));
  w.bottom = static_cast<uint16_t>(entry[kBottomLow] + (bottomHigh ? kRowHigh : 0));
  return w;
}

// The entry's own layout: bit 0 of the high-bits byte for a top of 256 or more, bit 1 for such
// a bottom, all other bits 0. Byte 0 (the kind) is kept.
inline void encodeClipWindow(const ClipWindow& w, FrameEntryBytes& entry) {
  using namespace clip_entry;
  entry[kLeft] = static_cast<uint8_t>(w.left & 0xFF);
  entry[kLeft + 1] = static_cast<uint8_t>(w.left >> 8);
  entry[kRight] = static_cast<uint8_t>(w.right & 0xFF);
  entry[kRight + 1] = static_cast<uint8_t>(w.right >> 8);
  entry[kTopLow] = static_cast<uint8_t>(w.top & 0xFF);
  entry[kBottomLow] = static_cast<uint8_t>(w.bottom & 0xFF);
  entry[kHighBits] = static_cast<uint8_t>((w.top >= kRowHigh ? kTopHigh : 0) |
                                          (w.bottom >= kRowHigh ? kBottomHigh : 0));
}

inline ClipWindow clipWindowInForce(const SequenceHeader& h) {
  return {h.clipLeft(), h.clipRight(), h.clipTop(), h.clipBottom()};
}

inline void setClipWindowInForce(SequenceHeader h, const ClipWindow& w) {
  h.setClipLeft(w.left);
  h.setClipRight(w.right);
  h.setClipTop(w.top);
  h.setClipBottom(w.bottom);
}

// Writes entry n back into the bank; false (nothing written) when it lies outside the loaded
// bytes.
inline bool writeFrameEntry(const SequenceHeader& h, uint16_t n, const FrameEntryBytes& entry) {
  const uint32_t start = frameEntryOffset(h, n);
  if (!h.bank().holds(start, kFrameEntryBytes)) return false;
  for (uint16_t i = 0; i < kFrameEntryBytes; ++i) h.bank().setByte(start + i, entry[i]);
  return true;
}

}  // namespace projector
