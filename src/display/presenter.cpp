/*
 * Turns the planar page into colour indices and then into RGB bytes. visibleRgb resolves the 16
 * colours once, so the work per pixel is a table lookup. EGA colours are decoded from the palette
 * register itself, while VGA colours follow it on to a DAC entry.
 */
#include "display/presenter.h"

#include <bit>
#include <cstring>

namespace projector {

namespace {

Rgb rgbFrom6Bit(const std::array<uint8_t, 3>& components) {
  return {scale6To8(components[0]), scale6To8(components[1]), scale6To8(components[2])};
}

}  // namespace

Rgb egaColour(uint8_t value) {
  return rgbFrom6Bit(egaComponents(value));
}

Rgb colourOf(const PlanarDisplay& display, DisplayKind kind, uint8_t colourIndex) {
  if (kind == DisplayKind::Ega) return egaColour(display.paletteRegister(colourIndex));
  return rgbFrom6Bit(display.dacEntry(display.dacIndexOf(colourIndex)));
}

// Each plane pointer must give count readable bytes, and out needs room for eight times as many.
void indicesOfPlaneBytes(const std::array<const uint8_t*, 4>& planes, std::size_t count,
                         uint8_t* out) {
  // A byte of one plane spread over the eight pixels it holds: the pixel of bit 7 in the
  // lowest byte of the word, each pixel's byte holding the plane's bit in bit 0. Four lookups
  // and three shifts give eight pixels.
  static const std::array<uint64_t, 256> spread = [] {
    std::array<uint64_t, 256> table{};
    // Byte 0x81 becomes 0x0100000000000001: its leftmost pixel in the lowest byte, its rightmost
    // in the highest.
    for (std::size_t byte = 0; byte < table.size(); ++byte)
      for (int bit = 0; bit < PlanarDisplay::kPixelsPerByte; ++bit)
        if (byte & (0x80u >> bit)) table[byte] |= uint64_t{1} << (8 * bit);
    return table;
  }();
  for (std::size_t i = 0; i < count; ++i) {
    // Shifts of at most 3 stay inside each pixel's byte, so the planes merge without disturbing
    // neighbours. Plane bytes 0x80, 0, 0x80, 0 give index 5, then seven zeros.
    const uint64_t v = spread[planes[0][i]] | spread[planes[1][i]] << 1 |
                       spread[planes[2][i]] << 2 | spread[planes[3][i]] << 3;
    uint8_t* pixels = out + i * PlanarDisplay::kPixelsPerByte;
    if constexpr (std::endian::native == std::endian::little) {
      // Little-endian memory order puts the lowest byte, the leftmost pixel, first; other hosts
      // extract the bytes one by one.
      std::memcpy(pixels, &v, sizeof v);
    } else {
      for (int p = 0; p < PlanarDisplay::kPixelsPerByte; ++p)
        pixels[p] = static_cast<uint8_t>(v >> (8 * p));
    }
  }
}

std::vector<uint8_t> visibleIndices(const PlanarDisplay& display, DisplayKind kind) {
  const auto bytes = static_cast<std::size_t>(visibleRows(kind)) * kBytesPerRow;
  // One byte per pixel: 307200 on VGA, 224000 on EGA.
  std::vector<uint8_t> out(bytes * PlanarDisplay::kPixelsPerByte);
  indicesOfPlaneBytes({display.plane(0).data(), display.plane(1).data(), display.plane(2).data(),
                       display.plane(3).data()},
                      bytes, out.data());
  return out;
}

std::vector<uint8_t> visibleRgb(const PlanarDisplay& display, DisplayKind kind) {
  std::array<Rgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = colourOf(display, kind, static_cast<uint8_t>(c));
  return rgbOfIndices(visibleIndices(display, kind), colours);
}

std::vector<uint8_t> rgbOfIndices(std::span<const uint8_t> indices,
                                  const std::array<Rgb, 16>& colours) {
  std::vector<uint8_t> rgb(indices.size() * 3);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The mask keeps the lookup inside the 16 colours for whatever index a caller passes.
    const Rgb c = colours[indices[i] & 15];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

}  // namespace projector
