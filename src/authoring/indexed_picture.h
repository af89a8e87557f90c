#pragma once
// Pictures as authors think of them: one colour index per pixel, row-major, before they are
// split into bit planes and coded.

#include <cstdint>
#include <vector>

namespace projector::authoring {

inline constexpr int kPixelsPerByte = 8;

// A picture of widthBytes * 8 by height pixels. Colour indices 0..15; a direct picture also
// accepts kKeepPixel for a pixel whose screen contents stay as they are.
struct IndexedPicture {
  static constexpr uint8_t kKeepPixel = 0xFF;

  IndexedPicture() = default;
  IndexedPicture(uint16_t widthBytesIn, uint16_t heightIn, uint8_t colour = 0)
      : widthBytes(widthBytesIn),
        height(heightIn),
        pixels(static_cast<std::size_t>(widthBytesIn) * kPixelsPerByte * heightIn, colour) {}

  int widthPixels() const { return widthBytes * kPixelsPerByte; }
  uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * widthPixels() + x]; }
  void set(int x, int y, uint8_t colour) {
    pixels[static_cast<std::size_t>(y) * widthPixels() + x] = colour;
  }

  uint16_t widthBytes = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;
};

// A mask of widthBytes * 8 by height pixels: true = the object's pixel is opaque.
struct MaskPicture {
  MaskPicture() = default;
  MaskPicture(uint16_t widthBytesIn, uint16_t heightIn, bool allOpaque = false)
      : widthBytes(widthBytesIn),
        height(heightIn),
        opaque(static_cast<std::size_t>(widthBytesIn) * kPixelsPerByte * heightIn, allOpaque) {}

  int widthPixels() const { return widthBytes * kPixelsPerByte; }
  bool at(int x, int y) const { return opaque[static_cast<std::size_t>(y) * widthPixels() + x]; }
  void set(int x, int y, bool value) {
    opaque[static_cast<std::size_t>(y) * widthPixels() + x] = value;
  }

  uint16_t widthBytes = 0;
  uint16_t height = 0;
  std::vector<bool> opaque;
};

// Plane `plane` of a picture as packed rows of widthBytes bytes (bit 7 = leftmost pixel).
// Pixels outside 0..15 (kKeepPixel) contribute 0 bits.
std::vector<uint8_t> planeOf(const IndexedPicture& picture, int plane);
std::vector<uint8_t> planeOf(const MaskPicture& mask);

}  // namespace projector::authoring
