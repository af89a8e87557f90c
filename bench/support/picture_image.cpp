/*
 * Builds a synthetic plain sequence image in a bank: header, frame table, then picture records
 * until the target size is nearly used up, and returns the bytes in use. A running offset, at,
 * carries through the whole build, and lengths are filled in once the data behind them is written.
 * Offsets are stored in 16 bits, so the target has to stay within what they can hold.
 */
#include "support/picture_image.h"

#include <algorithm>
#include <random>

#include "sequence/bank.h"
#include "sequence/image_record.h"
#include "sequence/sequence_header.h"

namespace bench_support {

using namespace projector;

std::vector<uint8_t> makePictureImage(uint32_t frameCount, uint32_t targetSize) {
  // A fixed seed and a plain modulo, rather than a library distribution, give the same picture
  // with every standard library.
  std::mt19937 random(2024);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  Bank bank;
  SequenceHeader h(bank);
  h.magic()[0] = 'S';
  h.magic()[1] = 'E';
  h.magic()[2] = 'Q';
  h.setMaskArea(0x1E00);
  const uint16_t tableStart = 0x260;
  h.setFrameTableOffset(tableStart);
  h.setFrameCount(static_cast<uint16_t>(frameCount));
  // The last byte of the table, not one past it: ten frames of 8 bytes from 0x260 end at 0x2AF.
  h.setFrameTableLast(static_cast<uint16_t>(tableStart + 8 * frameCount - 1));
  uint32_t at = tableStart;
  for (uint32_t n = 0; n < frameCount; ++n) {
    const uint8_t kind = n % 5 == 4 ? 0x05 : 0x02;
    const uint8_t entry[8] = {
        kind, static_cast<uint8_t>(1 + n % 8), 0,    static_cast<uint8_t>(n % 40 * 8),
        0,    static_cast<uint8_t>(n % 200),   0xD0, 5};
    for (uint8_t b : entry) bank.setByte(at++, b);
  }
  h.setImageRecordsStart(static_cast<uint16_t>(at));
  // Each record is a 320 x 48 picture of filled boxes and discs in 16 colours, split into its
  // four planes, as drawn art is.
  const uint8_t width = 40;
  const uint32_t pixelsWide = width * 8u;
  std::vector<uint8_t> colour;
  while (true) {
    // Keeps 64 bytes in reserve and avoids unsigned wrap-around when the target is already
    // reached.
    const uint32_t left = targetSize > at + 64 ? targetSize - at - 64 : 0;
    // A row costs 160 bytes over four planes; budgeting 176 leaves room for the headers. With 1000
    // bytes left the record gets 5 rows, with 700 only 3, which ends the loop.
    const uint32_t height = std::min<uint32_t>(48, left / (4 * width + 16));
    if (height < 4) break;
    colour.assign(pixelsWide * height, static_cast<uint8_t>(below(16)));
    for (int shape = 0; shape < 6; ++shape) {
      const int cx = static_cast<int>(below(pixelsWide));
      const int cy = static_cast<int>(below(height));
      const int rx = 8 + static_cast<int>(below(70));
      const int ry = 3 + static_cast<int>(below(20));
      const uint8_t c = static_cast<uint8_t>(below(16));
      const bool disc = below(2) == 0;
      for (int y = std::max(0, cy - ry); y < std::min<int>(static_cast<int>(height), cy + ry);
           ++y) {
        for (int x = std::max(0, cx - rx); x < std::min<int>(static_cast<int>(pixelsWide), cx + rx);
             ++x) {
          const double dx = double(x - cx) / rx;
          const double dy = double(y - cy) / ry;
          if (!disc || dx * dx + dy * dy <= 1.0)
            colour[static_cast<size_t>(y) * pixelsWide + x] = c;
        }
      }
    }
    const uint32_t start = at;
    bank.setByte(start + image_record::kWidthBytes, width);
    bank.setByte(start + image_record::kHeight, static_cast<uint8_t>(height));
    bank.setWord(start + image_record::kPlaneSize, static_cast<uint16_t>(width * height));
    at = start + image_record::kData;
    for (int p = 0; p < 4; ++p) {
      const uint32_t chunk = at;
      at += image_record::kPlaneChunkHeader;
      for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t xb = 0; xb < width; ++xb) {
          uint8_t b = 0;
          for (uint32_t bit = 0; bit < 8; ++bit) {
            // Plane p takes bit p of eight pixels, the leftmost ending in the top bit; colour 5
            // sets its bit in planes 0 and 2.
            b = static_cast<uint8_t>(b << 1 | ((colour[y * pixelsWide + xb * 8 + bit] >> p) & 1));
          }
          bank.setByte(at++, b);
        }
      }
      // The chunk's length counts its own header, and is known only now.
      bank.setWord(chunk, static_cast<uint16_t>(at - chunk));
      bank.setByte(chunk + 2, static_cast<uint8_t>(p));
    }
    bank.setWord(start, static_cast<uint16_t>(at - start));
  }
  h.setImageRecordsEnd(static_cast<uint16_t>(at));
  // A zero word stands where the next record's length would be.
  bank.setWord(at, 0);
  at += 2;
  h.setDataLast(static_cast<uint16_t>(at - 1));
  return std::vector<uint8_t>(bank.data(), bank.data() + at);
}

}  // namespace bench_support
