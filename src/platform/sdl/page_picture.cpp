#include "platform/sdl/page_picture.h"

#include <algorithm>
#include <cstring>

#include "display/presenter.h"

namespace projector {
namespace {

// A plane byte spread over eight bytes: bit 7 (the leftmost pixel) into the lowest byte.
constexpr std::array<uint64_t, 256> makeSpread() {
  std::array<uint64_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value)
    for (int i = 0; i < 8; ++i)
      if (value & (0x80u >> i)) table[value] |= uint64_t{1} << (8 * i);
  return table;
}
constexpr std::array<uint64_t, 256> kSpread = makeSpread();

}  // namespace

std::array<uint32_t, 16> PagePicture::coloursNow(const PlanarDisplay& display,
                                                 DisplayKind kind) const {
  std::array<uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = colourOf(display, kind, static_cast<uint8_t>(c));
    colours[c] = argbOf(rgb.r, rgb.g, rgb.b);
  }
  return colours;
}

bool PagePicture::changed(const PlanarDisplay& display, DisplayKind kind) {
  if (!valid_ || kind != kind_ || coloursNow(display, kind) != colours_) return true;
  const std::size_t bytes = static_cast<std::size_t>(visibleRows(kind)) * kBytesPerRow;
  for (int k = 0; k < 4; ++k)
    if (std::memcmp(display.plane(k).data(), planes_[k].data(), bytes) != 0) return true;
  return false;
}

void PagePicture::convert(const PlanarDisplay& display, DisplayKind kind, std::span<uint32_t> out,
                          int pitchPixels) {
  const int rows = visibleRows(kind);
  const std::size_t bytes = static_cast<std::size_t>(rows) * kBytesPerRow;
  if (pitchPixels < kScreenWidth || out.size() < static_cast<std::size_t>(pitchPixels) * rows)
    return;
  kind_ = kind;
  colours_ = coloursNow(display, kind);
  for (int k = 0; k < 4; ++k)
    planes_[k].assign(display.plane(k).begin(),
                      display.plane(k).begin() + static_cast<long>(bytes));
  for (int y = 0; y < rows; ++y) {
    uint32_t* row = out.data() + static_cast<std::size_t>(y) * pitchPixels;
    for (int column = 0; column < kBytesPerRow; ++column) {
      const std::size_t offset = static_cast<std::size_t>(y) * kBytesPerRow + column;
      // Eight colour indices at once, one per byte, leftmost pixel in the lowest byte.
      const uint64_t indices = kSpread[planes_[0][offset]] | (kSpread[planes_[1][offset]] << 1) |
                               (kSpread[planes_[2][offset]] << 2) |
                               (kSpread[planes_[3][offset]] << 3);
      uint32_t* pixel = row + column * 8;
      for (int i = 0; i < 8; ++i) pixel[i] = colours_[(indices >> (8 * i)) & 0x0F];
    }
  }
  valid_ = true;
}

}  // namespace projector
