/*
 * Packs one bit per pixel into rows of bytes, either one bit of each colour index or the opacity
 * of a mask.
 */
#include "authoring/indexed_picture.h"

namespace projector::authoring {

std::vector<uint8_t> planeOf(const IndexedPicture& picture, int plane) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(picture.widthBytes) * picture.height, 0);
  const int width = picture.widthPixels();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t colour = picture.at(x, y);
      // The range test is needed because kKeepPixel, 0xFF, has its four low bits set and would
      // otherwise mark planes 0 to 3.
      if (colour > 15 || !((colour >> plane) & 1)) continue;
      bytes[static_cast<std::size_t>(y) * picture.widthBytes + x / kPixelsPerByte] |=
          static_cast<uint8_t>(0x80 >> (x % kPixelsPerByte));
    }
  }
  return bytes;
}

std::vector<uint8_t> planeOf(const MaskPicture& mask) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(mask.widthBytes) * mask.height, 0);
  const int width = mask.widthPixels();
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!mask.at(x, y)) continue;
      // Pixel 10 of row 0 is bit 0x20 of byte 1.
      bytes[static_cast<std::size_t>(y) * mask.widthBytes + x / kPixelsPerByte] |=
          static_cast<uint8_t>(0x80 >> (x % kPixelsPerByte));
    }
  }
  return bytes;
}

}  // namespace projector::authoring
