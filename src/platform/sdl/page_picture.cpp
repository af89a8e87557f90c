#include "platform/sdl/page_picture.h"

#include <algorithm>
#include <cstring>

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

bool sameColours(const std::array<Rgb, 16>& a, const std::array<Rgb, 16>& b) {
  for (int c = 0; c < 16; ++c)
    if (a[c].r != b[c].r || a[c].g != b[c].g || a[c].b != b[c].b) return false;
  return true;
}

// The first and one past the last byte column where `row` of the page differs from the copy
// in any plane; first == last when the row is the same.
struct ColumnSpan {
  int first = kBytesPerRow;
  int last = 0;
  bool empty() const { return first >= last; }
};

ColumnSpan differingColumns(const PlanarDisplay& display,
                            const std::array<std::vector<uint8_t>, 4>& copy, int row) {
  ColumnSpan span;
  const std::size_t start = static_cast<std::size_t>(row) * kBytesPerRow;
  for (int k = 0; k < 4; ++k) {
    const uint8_t* now = display.plane(k).data() + start;
    const uint8_t* was = copy[k].data() + start;
    if (std::memcmp(now, was, kBytesPerRow) == 0) continue;
    int first = 0;
    while (now[first] == was[first]) ++first;
    int last = kBytesPerRow;
    while (now[last - 1] == was[last - 1]) --last;
    span.first = std::min(span.first, first);
    span.last = std::max(span.last, last);
  }
  return span;
}

}  // namespace

uint64_t PagePicture::indicesOf(int row, int column) const {
  const std::size_t offset = static_cast<std::size_t>(row) * kBytesPerRow + column;
  return kSpread[planes_[0][offset]] | (kSpread[planes_[1][offset]] << 1) |
         (kSpread[planes_[2][offset]] << 2) | (kSpread[planes_[3][offset]] << 3);
}

std::span<const PageRect> PagePicture::take(const PlanarDisplay& display, DisplayKind kind) {
  const int rows = visibleRows(kind);
  const std::size_t bytes = static_cast<std::size_t>(rows) * kBytesPerRow;
  std::array<Rgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = colourOf(display, kind, static_cast<uint8_t>(c));
  changes_.clear();

  if (!valid_ || kind != kind_ || !sameColours(colours, colours_)) {
    kind_ = kind;
    colours_ = colours;
    for (int k = 0; k < 4; ++k)
      planes_[k].assign(display.plane(k).begin(),
                        display.plane(k).begin() + static_cast<long>(bytes));
    valid_ = true;
    changes_.push_back({0, 0, kScreenWidth, rows});
    return changes_;
  }

  bool same = true;
  for (int k = 0; k < 4 && same; ++k)
    same = std::memcmp(display.plane(k).data(), planes_[k].data(), bytes) == 0;
  if (same) return changes_;

  // Runs of changed rows become bands as wide as their widest row.
  PageRect band;
  ColumnSpan bandColumns;
  const auto close = [&](int endRow) {
    if (bandColumns.empty()) return;
    band.x = bandColumns.first * 8;
    band.width = (bandColumns.last - bandColumns.first) * 8;
    band.height = endRow - band.y;
    if (static_cast<int>(changes_.size()) == kMostRects) {
      // Joined with the band above: from its top to this band's bottom, the columns of both.
      PageRect& above = changes_.back();
      const int left = std::min(above.x, band.x);
      const int right = std::max(above.x + above.width, band.x + band.width);
      above = {left, above.y, right - left, band.y + band.height - above.y};
    } else {
      changes_.push_back(band);
    }
    bandColumns = {};
  };
  for (int y = 0; y < rows; ++y) {
    const ColumnSpan columns = differingColumns(display, planes_, y);
    if (columns.empty()) {
      close(y);
      continue;
    }
    if (bandColumns.empty()) band.y = y;
    bandColumns.first = std::min(bandColumns.first, columns.first);
    bandColumns.last = std::max(bandColumns.last, columns.last);
    const std::size_t start = static_cast<std::size_t>(y) * kBytesPerRow + columns.first;
    const auto length = static_cast<std::size_t>(columns.last - columns.first);
    for (int k = 0; k < 4; ++k)
      std::memcpy(planes_[k].data() + start, display.plane(k).data() + start, length);
  }
  close(rows);
  return changes_;
}

}  // namespace projector
