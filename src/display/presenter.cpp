#include "display/presenter.h"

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

std::vector<uint8_t> visibleIndices(const PlanarDisplay& display, DisplayKind kind) {
  const int rows = visibleRows(kind);
  std::vector<uint8_t> out(static_cast<std::size_t>(kScreenWidth) * rows);
  for (int y = 0; y < rows; ++y) {
    for (int column = 0; column < kBytesPerRow; ++column) {
      const auto offset = static_cast<uint16_t>(y * kBytesPerRow + column);
      const uint8_t p0 = display.planeByte(0, offset), p1 = display.planeByte(1, offset);
      const uint8_t p2 = display.planeByte(2, offset), p3 = display.planeByte(3, offset);
      uint8_t* pixel =
          &out[static_cast<std::size_t>(y) * kScreenWidth + column * PlanarDisplay::kPixelsPerByte];
      for (int bit = 0; bit < PlanarDisplay::kPixelsPerByte; ++bit) {
        const int shift = PlanarDisplay::kPixelsPerByte - 1 - bit;
        pixel[bit] = static_cast<uint8_t>(((p0 >> shift) & 1) | (((p1 >> shift) & 1) << 1) |
                                          (((p2 >> shift) & 1) << 2) | (((p3 >> shift) & 1) << 3));
      }
    }
  }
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
    const Rgb c = colours[indices[i] & 15];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

}  // namespace projector
