#include "display/drawing.h"

#include <algorithm>
#include <cstring>

#include "display/registers.h"

namespace projector {
namespace {

constexpr uint32_t kStagingRows =
    (PlanarDisplay::kPlaneBytes - PlanarDisplay::kStagingStart) / kBytesPerRow;

// Every transfer is cut to what fits: rows and columns that would fall outside the visible
// page, the 80-byte staging rows or a plane of the ScreenBuffer are left out, never wrapped
// around or written past the end.
uint32_t columnsThatFit(uint32_t column, uint32_t widthBytes) {
  if (column >= kBytesPerRow) return 0;
  return std::min<uint32_t>(widthBytes, kBytesPerRow - column);
}

// Copies bytes inside one plane of the ScreenBuffer; where source and target overlap the result
// is that of a copy through a temporary buffer.
void copyInPlane(ScreenBuffer& buffer, int plane, uint32_t from, uint32_t to, uint32_t length) {
  const uint32_t n =
      std::min(ScreenBuffer::fitting(from, length), ScreenBuffer::fitting(to, length));
  if (n == 0) return;
  uint8_t* base = buffer.plane(plane);
  std::memmove(base + to, base + from, n);
}

// The staging writes and latched copies below act on the planes directly: with the display in
// its resting state a write-mode-0 byte to one enabled plane stores the data, and a latched
// read-and-write moves the byte of all four planes, so the planes end exactly as the register
// path leaves them, without its per-byte work. The register calls around them keep the
// display's state as the register path would.

// One row of a ScreenBuffer plane into the staging rows; bytes outside the plane stage as 0.
void stageRow(Screen& screen, int plane, uint32_t source, uint16_t stagingOffset, uint32_t n) {
  const uint32_t inside = ScreenBuffer::fitting(source, n);
  const uint8_t* from = screen.buffer.plane(plane) + (inside ? source : 0);
  for (uint32_t i = 0; i < n; ++i)
    screen.video.setPlaneByte(plane, static_cast<uint16_t>(stagingOffset + i),
                              i < inside ? from[i] : 0);
}

// Rows of a ScreenBuffer picture into the staging rows, plane by plane as the map mask selects
// each; all planes are enabled again afterwards.
void stageRows(Screen& screen, uint32_t source, uint32_t sourcePitch, uint32_t stagingOffset,
               uint32_t rows, uint32_t n) {
  for (uint8_t k = 0; k < PlanarDisplay::kPlaneCount; ++k) {
    setWritePlanes(screen.video, planeMaskOf(k));
    for (uint32_t r = 0; r < rows; ++r)
      stageRow(screen, k, source + r * sourcePitch,
               static_cast<uint16_t>(stagingOffset + r * kBytesPerRow), n);
  }
  setWritePlanes(screen.video, PlanarDisplay::kAllPlanes);
}

// Latched copy of one staged row to the visible page: each byte moves all four planes.
void copyStagedRow(PlanarDisplay& video, uint16_t stagingOffset, uint32_t screenRow,
                   uint32_t column, uint32_t n) {
  const auto target = static_cast<uint16_t>(screenRow * kBytesPerRow + column);
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
    for (uint32_t i = 0; i < n; ++i)
      video.setPlaneByte(k, static_cast<uint16_t>(target + i),
                         video.planeByte(k, static_cast<uint16_t>(stagingOffset + i)));
}

}  // namespace

StagedRect stageArea(Screen& screen, uint16_t sourceArea, uint16_t x, uint16_t y,
                     uint16_t widthBytes, uint16_t rows) {
  const uint32_t n = std::min<uint32_t>(widthBytes, kBytesPerRow);
  const uint32_t stagedRows = std::min<uint32_t>(rows, kStagingRows);
  stageRows(screen, sourceArea, widthBytes, PlanarDisplay::kStagingStart, stagedRows, n);
  return {static_cast<uint16_t>(y * kBytesPerRow + x / PlanarDisplay::kPixelsPerByte),
          static_cast<uint16_t>(n), static_cast<uint16_t>(stagedRows)};
}

void presentStaged(Screen& screen, const StagedRect& rect) {
  const uint32_t firstRow = rect.screenOffset / kBytesPerRow;
  const uint32_t column = rect.screenOffset % kBytesPerRow;
  const uint32_t n = columnsThatFit(column, rect.widthBytes);
  const auto pageRows = static_cast<uint32_t>(screen.pageRows());
  enterLatchedCopy(screen.video, PlanarDisplay::kStagingStart);
  for (uint32_t r = 0; r < rect.rows && firstRow + r < pageRows; ++r)
    copyStagedRow(screen.video,
                  static_cast<uint16_t>(PlanarDisplay::kStagingStart + r * kBytesPerRow),
                  firstRow + r, column, n);
  leaveLatchedCopy(screen.video, PlanarDisplay::kStagingStart);
  ++screen.presentedRects;
}

void grabPageRect(Screen& screen, const PageRect& rect, uint16_t area) {
  const uint32_t width = rect.widthBytes;
  const uint32_t rows = rect.rows;
  const uint32_t page =
      static_cast<uint32_t>(rect.top) * kBytesPerRow + rect.left / PlanarDisplay::kPixelsPerByte;
  for (uint8_t k = 0; k < PlanarDisplay::kPlaneCount; ++k) {
    selectReadPlane(screen.video, k);
    uint8_t* plane = screen.buffer.plane(k);
    for (uint32_t r = 0; r < rows; ++r) {
      const uint32_t target = area + r * width;
      const uint32_t n = ScreenBuffer::fitting(target, width);
      for (uint32_t i = 0; i < n; ++i)
        plane[target + i] =
            screen.video.planeByte(k, static_cast<uint16_t>(page + r * kBytesPerRow + i));
    }
  }
  setWritePlanes(screen.video, PlanarDisplay::kAllPlanes);
}

void copyArea(ScreenBuffer& buffer, uint16_t from, uint16_t to, uint16_t bytesPerPlane) {
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
    copyInPlane(buffer, k, from, to, bytesPerPlane);
}

void copyRows(ScreenBuffer& buffer, const RowCopy& c) {
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
    for (uint32_t r = 0; r < c.rows; ++r)
      copyInPlane(buffer, k, c.from + r * c.fromPitch, c.to + r * c.toPitch, c.bytes);
}

void composeMasked(ScreenBuffer& buffer, uint32_t object, uint32_t mask, uint32_t background,
                   uint32_t planeBytes) {
  uint32_t n = ScreenBuffer::fitting(object, planeBytes);
  n = std::min(n, ScreenBuffer::fitting(mask, n));
  n = std::min(n, ScreenBuffer::fitting(background, n));
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k) {
    uint8_t* plane = buffer.plane(k);
    for (uint32_t i = 0; i < n; ++i)
      plane[object + i] =
          static_cast<uint8_t>((plane[background + i] & ~plane[mask + i]) | plane[object + i]);
  }
}

void restoreSavedPart(Screen& screen, uint32_t savedArea, const PageRect& rect,
                      const RectPart& part) {
  const uint32_t left = rect.left / PlanarDisplay::kPixelsPerByte;
  const uint32_t width = rect.widthBytes;
  const uint32_t rows = std::min<uint32_t>(part.rows, kStagingRows);
  const uint32_t staged = columnsThatFit(part.firstByte, part.bytes);

  stageRows(screen, savedArea + part.firstRow * width + part.firstByte, width,
            PlanarDisplay::kStagingStart + part.firstByte, rows, staged);

  const uint32_t n = std::min(staged, columnsThatFit(left + part.firstByte, staged));
  const auto pageRows = static_cast<uint32_t>(screen.pageRows());
  screen.video.setMode(1);
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t screenRow = rect.top + part.firstRow + r;
    if (screenRow >= pageRows) break;
    copyStagedRow(
        screen.video,
        static_cast<uint16_t>(PlanarDisplay::kStagingStart + r * kBytesPerRow + part.firstByte),
        screenRow, left + part.firstByte, n);
  }
  screen.video.setMode(0);
}

}  // namespace projector
