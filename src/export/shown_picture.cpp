/*
 * Compares the display's visible page with a kept copy of its planes and converts the rows that
 * differ into colour indices. look() brings the copy and the picture up to date together, so the
 * next call is measured against the page last seen. When only the colours change, the indices stay
 * as they are.
 */
#include "export/shown_picture.h"

#include <cstring>

namespace projector {

// The comparison of whole colour tables in look() rests on this.
bool operator==(const Rgb& a, const Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool PageWatcher::look(const PlanarDisplay& display, DisplayKind kind) {
  const int rows = visibleRows(kind);
  const std::size_t planeBytes = static_cast<std::size_t>(rows) * kBytesPerRow;
  std::array<Rgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = colourOf(display, kind, static_cast<uint8_t>(c));
  std::array<const uint8_t*, PlanarDisplay::kPlaneCount> page{};
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k) page[k] = display.plane(k).data();

  // planes_ is empty before the first look, so the sizes differ and the whole page counts as
  // changed, as it does when the number of rows changes.
  const bool sameSize = planes_.size() == planeBytes * PlanarDisplay::kPlaneCount;
  bool samePlanes = sameSize;
  for (int k = 0; samePlanes && k < PlanarDisplay::kPlaneCount; ++k)
    samePlanes = std::memcmp(planes_.data() + k * planeBytes, page[k], planeBytes) == 0;
  if (samePlanes && colours == picture_.colours) return false;
  picture_.colours = colours;
  if (samePlanes) return true;

  if (!sameSize) {
    planes_.assign(planeBytes * PlanarDisplay::kPlaneCount, 0);
    picture_.width = kScreenWidth;
    picture_.rows = rows;
    picture_.indices.assign(static_cast<std::size_t>(kScreenWidth) * rows, 0);
  }
  // Only the rows that changed are copied and converted: most changes are a small part of
  // the page.
  std::array<uint8_t*, PlanarDisplay::kPlaneCount> kept{};
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k) kept[k] = planes_.data() + k * planeBytes;
  for (int y = 0; y < rows; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kBytesPerRow;
    bool differs = !sameSize;
    for (int k = 0; !differs && k < PlanarDisplay::kPlaneCount; ++k)
      differs = std::memcmp(kept[k] + at, page[k] + at, kBytesPerRow) != 0;
    if (!differs) continue;
    for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
      std::memcpy(kept[k] + at, page[k] + at, kBytesPerRow);
    // A byte of each plane covers the same kPixelsPerByte pixels, so the byte offset times that
    // number is the row's first index.
    indicesOfPlaneBytes({kept[0] + at, kept[1] + at, kept[2] + at, kept[3] + at}, kBytesPerRow,
                        picture_.indices.data() + at * PlanarDisplay::kPixelsPerByte);
  }
  return true;
}

}  // namespace projector
