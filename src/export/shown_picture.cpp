#include "export/shown_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace projector {
namespace {

// Eight pixels of one plane byte spread into eight bytes, leftmost pixel (bit 7) first, each
// holding the plane's bit in bit 0.
struct SpreadTable {
  std::array<uint64_t, 256> spread{};
  SpreadTable() {
    for (int byte = 0; byte < 256; ++byte) {
      uint64_t v = 0;
      for (int bit = 0; bit < PlanarDisplay::kPixelsPerByte; ++bit)
        if (byte & (0x80 >> bit)) v |= uint64_t{1} << (8 * bit);
      spread[static_cast<std::size_t>(byte)] = v;
    }
  }
};

// The page's colour indices, eight pixels at a time: the eight bytes of a word in memory order
// are the eight pixels from the left.
static_assert(std::endian::native == std::endian::little);
void indicesOfPlanes(const std::vector<uint8_t>& planes, std::size_t planeBytes,
                     std::vector<uint8_t>& out) {
  static const SpreadTable table;
  out.resize(planeBytes * PlanarDisplay::kPixelsPerByte);
  for (std::size_t i = 0; i < planeBytes; ++i) {
    const uint64_t v = table.spread[planes[i]] | table.spread[planes[planeBytes + i]] << 1 |
                       table.spread[planes[2 * planeBytes + i]] << 2 |
                       table.spread[planes[3 * planeBytes + i]] << 3;
    std::memcpy(out.data() + i * PlanarDisplay::kPixelsPerByte, &v, sizeof v);
  }
}

}  // namespace

bool operator==(const Rgb& a, const Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool PageWatcher::look(const PlanarDisplay& display, DisplayKind kind) {
  const int rows = visibleRows(kind);
  const std::size_t planeBytes = static_cast<std::size_t>(rows) * kBytesPerRow;
  std::array<Rgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = colourOf(display, kind, static_cast<uint8_t>(c));

  bool same =
      planes_.size() == planeBytes * PlanarDisplay::kPlaneCount && colours == picture_.colours;
  for (int k = 0; same && k < PlanarDisplay::kPlaneCount; ++k)
    same = std::memcmp(planes_.data() + k * planeBytes, display.plane(k).data(), planeBytes) == 0;
  if (same) return false;

  planes_.resize(planeBytes * PlanarDisplay::kPlaneCount);
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
    std::copy_n(display.plane(k).data(), planeBytes, planes_.data() + k * planeBytes);
  picture_.width = kScreenWidth;
  picture_.rows = rows;
  indicesOfPlanes(planes_, planeBytes, picture_.indices);
  picture_.colours = colours;
  return true;
}

}  // namespace projector
