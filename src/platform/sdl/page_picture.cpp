#include "platform/sdl/page_picture.h"

#include <algorithm>
#include <cstring>

#include "display/presenter.h"

namespace projector {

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

void PagePicture::convert(const PlanarDisplay& display, DisplayKind kind,
                          std::span<uint32_t> out, int pitchPixels) {
  const int rows = visibleRows(kind);
  const std::size_t bytes = static_cast<std::size_t>(rows) * kBytesPerRow;
  if (pitchPixels < kScreenWidth || out.size() < static_cast<std::size_t>(pitchPixels) * rows)
    return;
  kind_ = kind;
  colours_ = coloursNow(display, kind);
  for (int k = 0; k < 4; ++k)
    planes_[k].assign(display.plane(k).begin(), display.plane(k).begin() + static_cast<long>(bytes));
  for (int y = 0; y < rows; ++y) {
    uint32_t* row = out.data() + static_cast<std::size_t>(y) * pitchPixels;
    for (int column = 0; column < kBytesPerRow; ++column) {
      const std::size_t offset = static_cast<std::size_t>(y) * kBytesPerRow + column;
      const unsigned p0 = planes_[0][offset], p1 = planes_[1][offset];
      const unsigned p2 = planes_[2][offset], p3 = planes_[3][offset];
      uint32_t* pixel = row + column * 8;
      for (int bit = 0; bit < 8; ++bit) {
        const int shift = 7 - bit;
        const unsigned index = ((p0 >> shift) & 1) | (((p1 >> shift) & 1) << 1) |
                               (((p2 >> shift) & 1) << 2) | (((p3 >> shift) & 1) << 3);
        pixel[bit] = colours_[index];
      }
    }
  }
  valid_ = true;
}

}  // namespace projector
