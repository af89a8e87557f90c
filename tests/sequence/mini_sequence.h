#pragma once
// Tiny sequences made by code for the player's tests: frame entries of every layout and
// planar pictures whose rows are all literal (row code 0x00), which any decoder reads alike.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "script/projector.h"
#include "sequence/default_image.h"

namespace projector::testing {

using Entry = std::array<uint8_t, 8>;
using Record = std::vector<uint8_t>;

inline constexpr uint16_t kMiniTableOffset = 0x260;

inline Entry pictureEntry(uint8_t kind, uint16_t image, uint16_t x, uint8_t y, uint8_t shift = 0x50,
                          uint8_t delay = 0) {
  return {kind,
          static_cast<uint8_t>(image & 0xFF),
          static_cast<uint8_t>(image >> 8),
          static_cast<uint8_t>(x & 0xFF),
          static_cast<uint8_t>(x >> 8),
          y,
          shift,
          delay};
}

inline Entry clipEntry(uint16_t left, uint16_t right, uint16_t top, uint16_t bottom,
                       uint8_t kind = 0x00) {
  const auto high = static_cast<uint8_t>((top >= 256 ? 1 : 0) | (bottom >= 256 ? 2 : 0));
  return {kind,
          static_cast<uint8_t>(left & 0xFF),
          static_cast<uint8_t>(left >> 8),
          static_cast<uint8_t>(right & 0xFF),
          static_cast<uint8_t>(right >> 8),
          static_cast<uint8_t>(top & 0xFF),
          static_cast<uint8_t>(bottom & 0xFF),
          high};
}

inline Entry delayEntry(uint8_t kind, uint8_t delay, uint16_t image = 0) {
  return {kind, static_cast<uint8_t>(image & 0xFF), static_cast<uint8_t>(image >> 8), 0, 0, 0, 0,
          delay};
}

inline void putWord(Record& r, uint16_t value) {
  r.push_back(static_cast<uint8_t>(value & 0xFF));
  r.push_back(static_cast<uint8_t>(value >> 8));
}

inline Record recordHead(uint16_t mask, uint8_t widthBytes, uint8_t height, uint8_t kind) {
  Record r;
  putWord(r, 0);  // length, filled in by finishRecord
  putWord(r, mask);
  r.push_back(widthBytes);
  r.push_back(height);
  r.push_back(0);
  putWord(r, static_cast<uint16_t>(widthBytes * height));
  r.push_back(kind);
  r.push_back(0);
  return r;
}

inline Record finishRecord(Record r) {
  r[0] = static_cast<uint8_t>(r.size() & 0xFF);
  r[1] = static_cast<uint8_t>(r.size() >> 8);
  return r;
}

// One plane chunk of literal rows; `bit(x, y)` gives the pixel's bit of this plane.
inline void literalChunk(Record& r, int plane, uint8_t widthBytes, uint8_t height,
                         const std::function<bool(int, int)>& bit) {
  const std::size_t start = r.size();
  putWord(r, 0);
  r.push_back(static_cast<uint8_t>(plane));
  r.push_back(0);
  for (int y = 0; y < height; ++y) {
    r.push_back(0x00);
    for (int b = 0; b < widthBytes; ++b) {
      uint8_t byte = 0;
      for (int i = 0; i < 8; ++i)
        if (bit(b * 8 + i, y)) byte = static_cast<uint8_t>(byte | (0x80 >> i));
      r.push_back(byte);
    }
  }
  const std::size_t length = r.size() - start;
  r[start] = static_cast<uint8_t>(length & 0xFF);
  r[start + 1] = static_cast<uint8_t>(length >> 8);
}

// A planar picture of widthBytes x height from colour indices.
inline Record pictureRecord(uint8_t widthBytes, uint8_t height,
                            const std::function<uint8_t(int, int)>& colour, uint16_t mask = 0) {
  Record r = recordHead(mask, widthBytes, height, 0);
  for (int k = 0; k < 4; ++k)
    literalChunk(r, k, widthBytes, height, [&](int x, int y) { return (colour(x, y) >> k) & 1; });
  return finishRecord(std::move(r));
}

// A picture of one colour in run codes (one fill code per plane), so that large pictures stay
// small; at most 252 rows.
inline Record solidPictureRecord(uint8_t widthBytes, uint8_t height, uint8_t colour,
                                 uint16_t mask = 0) {
  Record r = recordHead(mask, widthBytes, height, 0);
  for (int k = 0; k < 4; ++k) {
    putWord(r, 6);
    r.push_back(static_cast<uint8_t>(k));
    r.push_back(0);
    r.push_back(height);
    r.push_back((colour >> k) & 1 ? 0xFF : 0x00);
  }
  return finishRecord(std::move(r));
}

inline Record maskRecord(uint8_t widthBytes, uint8_t height,
                         const std::function<bool(int, int)>& opaque) {
  Record r = recordHead(0, widthBytes, height, 0);
  literalChunk(r, 0, widthBytes, height, opaque);
  return finishRecord(std::move(r));
}

// Puts a plain sequence into the current bank over the default header.
inline void installSequence(Projector& p, const std::vector<Entry>& entries,
                            const std::vector<Record>& records = {}) {
  Bank& bank = p.image.current();
  writeDefaultImage(bank);
  SequenceHeader h = p.header();
  const auto count = static_cast<uint16_t>(entries.size());
  h.setFrameTableOffset(kMiniTableOffset);
  h.setFrameCount(count);
  h.setFrameTableLast(static_cast<uint16_t>(kMiniTableOffset + 8 * count - 1));
  h.setFirstFrame(1);
  h.setLastFrame(count);
  uint32_t at = kMiniTableOffset;
  for (const Entry& e : entries)
    for (uint8_t b : e) bank.setByte(at++, b);
  h.setImageRecordsStart(static_cast<uint16_t>(at));
  for (const Record& r : records)
    for (uint8_t b : r) bank.setByte(at++, b);
  h.setImageRecordsEnd(static_cast<uint16_t>(at));
  bank.setWord(at, 0);
  h.setImageCount(static_cast<uint16_t>(records.size()));
  h.setDataLast(static_cast<uint16_t>(at + 1));
  bank.setExtent(at + 2);
}

}  // namespace projector::testing
