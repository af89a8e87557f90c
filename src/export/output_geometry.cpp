/*
 * Works out the size and row table of an output picture, then places and scales rectangles with
 * them. outputGeometry() fills sourceRow once; covering() searches it to turn a stored rectangle
 * into an output one, and scaleIndices() reads it to fill an output rectangle with colour indices.
 * Columns grow by the whole number scale, but rows go through the table because stretching 350
 * rows to 480 is no whole-number factor.
 */
#include "export/output_geometry.h"

#include <algorithm>
#include <cstring>

namespace projector {
namespace {

// The EGA page is shown at 4:3: 350 stored rows fill the height of 480 square pixels.
constexpr int kFourThreeRows = 480;
// A page of 640 x 350 shown at 4:3 needs pixels (4 / 3) * (350 / 640) = 35/48 as wide as tall.
constexpr int kEgaAspectNum = 35;
constexpr int kEgaAspectDen = 48;

}  // namespace

OutputGeometry outputGeometry(DisplayKind kind, int scale, AspectHandling aspect) {
  OutputGeometry g;
  const int rows = visibleRows(kind);
  const bool ega = kind == DisplayKind::Ega;
  g.scale = std::max(scale, 1);
  g.width = kScreenWidth * g.scale;
  g.height =
      (ega && aspect == AspectHandling::StretchToFourThree ? kFourThreeRows : rows) * g.scale;
  if (ega && aspect == AspectHandling::PixelAspect) {
    g.aspectNum = kEgaAspectNum;
    g.aspectDen = kEgaAspectDen;
  }
  g.sourceRow.resize(static_cast<std::size_t>(g.height));
  // Rounds down: with 350 rows stretched to 480, output rows 0 and 1 show stored row 0, row 2
  // shows row 1 and row 479 shows row 349.
  for (int y = 0; y < g.height; ++y)
    g.sourceRow[static_cast<std::size_t>(y)] =
        static_cast<int>(static_cast<int64_t>(y) * rows / g.height);
  return g;
}

PixelRect OutputGeometry::covering(const PixelRect& stored) const {
  if (stored.empty()) return {};
  // The table never decreases, so the matching output rows are one unbroken run and its first and
  // last are enough.
  int top = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const int row = sourceRow[static_cast<std::size_t>(y)];
    if (row < stored.top || row >= stored.top + stored.height) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return {};
  return {stored.left * scale, top, stored.width * scale, bottom - top + 1};
}

void scaleIndices(const ShownPicture& picture, const OutputGeometry& geometry,
                  const PixelRect& rect, uint8_t* out) {
  const auto width = static_cast<std::size_t>(rect.width);
  for (int y = 0; y < rect.height; ++y) {
    uint8_t* line = out + static_cast<std::size_t>(y) * width;
    const int row = geometry.sourceRow[static_cast<std::size_t>(rect.top + y)];
    // Rows that show the same stored row are the same bytes.
    if (y > 0 && geometry.sourceRow[static_cast<std::size_t>(rect.top + y - 1)] == row) {
      std::memcpy(line, line - width, width);
      continue;
    }
    const uint8_t* source = picture.indices.data() + static_cast<std::size_t>(row) * picture.width;
    const int scale = geometry.scale;
    if (scale == 1) {
      std::memcpy(line, source + rect.left, width);
      continue;
    }
    // Whole stored pixels in the middle, parts of one at either edge.
    int x = 0;
    // With scale 3, left 4 and width 5, column 1 fills bytes 0 and 1 of the line and column 2
    // fills bytes 2 to 4.
    for (int column = rect.left / scale; x < rect.width; ++column) {
      const uint8_t index = source[column];
      const int from = std::max(column * scale, rect.left) - rect.left;
      const int to = std::min((column + 1) * scale - rect.left, rect.width);
      std::memset(line + from, index, static_cast<std::size_t>(to - from));
      x = to;
    }
  }
}

}  // namespace projector
