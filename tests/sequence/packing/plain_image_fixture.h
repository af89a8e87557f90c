/*
 * Builds a file front to back in a scratch Bank, with one running offset that places each part
 * after the last, and returns the bytes up to that offset. Lengths and end offsets are filled in
 * once the parts they cover are written. The same shape gives the same bytes, because every random
 * choice comes from one generator started with its seed. loadIntoBank goes the other way and puts
 * a plain or packed file into a bank for a test to read or expand.
 */
#pragma once
// Small plain sequence images made by code: a header set through the accessors, a frame table,
// and a chain of picture-like image records ending in a zero word.

#include <cstdint>
#include <random>
#include <vector>

#include "sequence/bank.h"
#include "sequence/frame_entry.h"
#include "sequence/image_record.h"
#include "sequence/sequence_header.h"

namespace projector::testing {

// Tests name these fields in designated initializers, which must follow the declaration order, so
// moving a field breaks them. Offsets are stored in 16 bits: table, gap and records together must
// stay below 64K.
struct PlainImageShape {
  uint16_t frameCount = 12;
  uint16_t gapAfterTable = 0;   // bytes between the frame table and the image records
  // Record headers count too. The last record may overshoot the figure, and 0 makes no records.
  uint32_t pictureBytes = 600;  // roughly, spread over a few records
  uint32_t seed = 1;
  bool noisy = false;  // random bytes instead of picture-like runs and repeats
};

inline std::vector<uint8_t> makePlainImage(const PlainImageShape& shape) {
  std::mt19937 random(shape.seed);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  Bank bank;
  SequenceHeader h(bank);
  h.magic()[0] = 'S';
  h.magic()[1] = 'E';
  h.magic()[2] = 'Q';
  h.setVersion(1);
  h.setTempo(0x80);
  // The four areas lie 0x1E00 apart. Packing tests rely on these values: one expects a note after
  // moving the mask area, another expects exactly one note, about something else.
  h.setMaskArea(0x1E00);
  h.setNewBackgroundArea(0x3C00);
  h.setSavedBackgroundArea(0x5A00);
  h.setStashBackgroundArea(0x7800);
  h.setScreenBottom(479);
  const uint16_t tableStart = 0x260;
  h.setFrameTableOffset(tableStart);
  h.setFrameCount(shape.frameCount);
  // Inclusive: 12 frames end at 0x260 + 96 - 1 = 0x2BF, and no frames give 0x25F, one below the
  // start.
  h.setFrameTableLast(static_cast<uint16_t>(tableStart + 8 * shape.frameCount - 1));
  uint32_t at = tableStart;
  for (uint16_t n = 0; n < shape.frameCount; ++n) {
    const uint8_t kinds[] = {0x02, 0x02, 0x03, 0x05, 0x06, 0x00, 0x20, 0x25, 0x01};
    const uint8_t kind = kinds[below(sizeof kinds)];
    // A braced list is evaluated left to right, so the random draws keep their order and a seed
    // keeps its image.
    const uint8_t entry[8] = {kind,
                              static_cast<uint8_t>(1 + below(4)),
                              0,
                              static_cast<uint8_t>(below(3) * 8),
                              static_cast<uint8_t>(below(2)),
                              static_cast<uint8_t>(below(200)),
                              0xD0,
                              static_cast<uint8_t>(below(3) == 0 ? 0xFF : 5)};
    for (uint8_t b : entry) bank.setByte(at++, b);
  }
  at += shape.gapAfterTable;
  h.setImageRecordsStart(static_cast<uint16_t>(at));
  uint16_t records = 0;
  uint32_t left = shape.pictureBytes;
  while (left > 0) {
    // Width 2 to 7 and height 4 to 15 give planes of 8 to 105 bytes.
    const uint8_t width = static_cast<uint8_t>(2 + below(6));
    const uint8_t height = static_cast<uint8_t>(4 + below(12));
    const uint16_t plane = static_cast<uint16_t>(width * height);
    const uint32_t start = at;
    bank.setWord(start + image_record::kMaskIndex, 0);
    bank.setByte(start + image_record::kWidthBytes, width);
    bank.setByte(start + image_record::kHeight, height);
    bank.setWord(start + image_record::kPlaneSize, plane);
    at = start + image_record::kData;
    for (int p = 0; p < 4; ++p) {
      const uint32_t chunk = at;
      at += image_record::kPlaneChunkHeader;
      uint8_t value = static_cast<uint8_t>(below(256));
      for (uint16_t i = 0; i < plane; ++i) {
        if (shape.noisy) {
          value = static_cast<uint8_t>(below(256));
        } else if (below(5) == 0) {
          value = static_cast<uint8_t>(below(3) == 0 ? 0 : below(256));
        }
        bank.setByte(at++, value);
      }
      // The chunk length includes its own header and is known only now, so the header was skipped
      // above and is filled in afterwards.
      bank.setWord(chunk, static_cast<uint16_t>(at - chunk));
      bank.setByte(chunk + 2, static_cast<uint8_t>(p));
    }
    bank.setWord(start, static_cast<uint16_t>(at - start));
    ++records;
    // Stops at zero: a plain unsigned subtraction would wrap when the last record overshoots, and
    // the loop would go on.
    left = left > at - start ? left - (at - start) : 0;
  }
  // Points at the closing zero word, which stands where the next record's length would be. With no
  // records it equals the start.
  h.setImageRecordsEnd(static_cast<uint16_t>(at));
  bank.setWord(at, 0);
  at += 2;
  // Inclusive, and the zero word counts as data, so the returned file ends exactly here.
  h.setDataLast(static_cast<uint16_t>(at - 1));
  h.setImageCount(records);
  return std::vector<uint8_t>(bank.data(), bank.data() + at);
}

// A bank holding `file` as the loader leaves it: the bytes from 0, the extent at its size.
inline void loadIntoBank(Bank& bank, const std::vector<uint8_t>& file) {
  // Clearing first leaves zeros after the file, so a shorter file never shows the tail of the one
  // before. The file must fit in the bank.
  bank.fill(0);
  std::copy(file.begin(), file.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(file.size()));
}

}  // namespace projector::testing
