#include "display/drawing.h"

#include <algorithm>
#include <cstring>

#include "display/registers.h"
#include "startup/projector.h"

namespace projector {
namespace {

constexpr uint32_t kStagingRows =
    (PlanarDisplay::kPlaneBytes - PlanarDisplay::kStagingStart) / kBytesPerRow;

// Header values can be anything a file brings, so every transfer is cut to what fits: rows and
// columns that would fall outside the visible page, the 80-byte staging rows or a plane of the
// ScreenBuffer are left out, never wrapped around or written past the end.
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

// Rows of equal length between two places of the ScreenBuffer, whose rows have their own
// pitches; the same in every plane.
struct RowCopy {
  uint32_t from, fromPitch;
  uint32_t to, toPitch;
  uint32_t rows, bytes;
};

void copyRows(ScreenBuffer& buffer, const RowCopy& c) {
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
    for (uint32_t r = 0; r < c.rows; ++r)
      copyInPlane(buffer, k, c.from + r * c.fromPitch, c.to + r * c.toPitch, c.bytes);
}

void copyArea(Projector& p, uint16_t from, uint16_t to, uint16_t bytesPerPlane) {
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
    copyInPlane(p.screenBuffer, k, from, to, bytesPerPlane);
}

struct Rect {
  uint16_t left, top, widthBytes;
  uint8_t height;
  uint16_t right, bottom, size;
};

// The rectangle the object fields cover, with its derived right, bottom and size.
Rect rectFromObject(const SequenceHeader& h) {
  return {h.objLeft(),
          h.objTop(),
          h.objWidthBytes(),
          h.objHeight(),
          rightEdgeOf(h.objLeft(), h.objWidthBytes()),
          bottomEdgeOf(h.objTop(), h.objHeight()),
          areaBytesOf(h.objWidthBytes(), h.objHeight())};
}

// The object rectangle: the object fields with the derived values kept in the new record.
Rect objectRect(const SequenceHeader& h) {
  return {h.objLeft(),      h.objTop(),        h.objWidthBytes(), h.objHeight(),
          h.newRectRight(), h.newRectBottom(), h.newRectSize()};
}

// The three rectangle records (new, shown, stash) have the same seven fields.
#define RECT_RECORD(record, Record)                                                    \
  [[maybe_unused]] Rect record##Rect(const SequenceHeader& h) {                        \
    return {h.record##RectLeft(),   h.record##RectTop(),   h.record##RectWidthBytes(), \
            h.record##RectHeight(), h.record##RectRight(), h.record##RectBottom(),     \
            h.record##RectSize()};                                                     \
  }                                                                                    \
  void set##Record##Rect(SequenceHeader& h, const Rect& r) {                           \
    h.set##Record##RectLeft(r.left);                                                   \
    h.set##Record##RectTop(r.top);                                                     \
    h.set##Record##RectWidthBytes(r.widthBytes);                                       \
    h.set##Record##RectHeight(r.height);                                               \
    h.set##Record##RectRight(r.right);                                                 \
    h.set##Record##RectBottom(r.bottom);                                               \
    h.set##Record##RectSize(r.size);                                                   \
  }
RECT_RECORD(new, New)
RECT_RECORD(shown, Shown)
RECT_RECORD(stash, Stash)
#undef RECT_RECORD

// The staging writes and latched copies below act on the planes directly: with the display in
// its resting state a write-mode-0 byte to one enabled plane stores the data, and a latched
// read-and-write moves the byte of all four planes, so the planes end exactly as the register
// path leaves them, without its per-byte work. The register calls around them keep the
// display's state as the register path would.

// One row of a ScreenBuffer plane into the staging rows; bytes outside the plane stage as 0.
void stageRow(Projector& p, int plane, uint32_t source, uint16_t stagingOffset, uint32_t n) {
  const uint32_t inside = ScreenBuffer::fitting(source, n);
  const uint8_t* from = p.screenBuffer.plane(plane) + (inside ? source : 0);
  for (uint32_t i = 0; i < n; ++i)
    p.video.setPlaneByte(plane, static_cast<uint16_t>(stagingOffset + i), i < inside ? from[i] : 0);
}

// Rows of a ScreenBuffer picture into the staging rows, plane by plane as the map mask selects
// each; all planes are enabled again afterwards.
void stageRows(Projector& p, uint32_t source, uint32_t sourcePitch, uint32_t stagingOffset,
               uint32_t rows, uint32_t n) {
  for (uint8_t k = 0; k < PlanarDisplay::kPlaneCount; ++k) {
    setWritePlanes(p, planeMaskOf(k));
    for (uint32_t r = 0; r < rows; ++r)
      stageRow(p, k, source + r * sourcePitch,
               static_cast<uint16_t>(stagingOffset + r * kBytesPerRow), n);
  }
  setWritePlanes(p, PlanarDisplay::kAllPlanes);
}

// Latched copy of one staged row to the visible page: each byte moves all four planes.
void copyStagedRow(Projector& p, uint16_t stagingOffset, uint32_t screenRow, uint32_t column,
                   uint32_t n) {
  const auto target = static_cast<uint16_t>(screenRow * kBytesPerRow + column);
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k)
    for (uint32_t i = 0; i < n; ++i)
      p.video.setPlaneByte(k, static_cast<uint16_t>(target + i),
                           p.video.planeByte(k, static_cast<uint16_t>(stagingOffset + i)));
}

uint16_t signedMax0(int value) {
  return static_cast<uint16_t>(value > 0 ? value : 0);
}

// Sets the strip fields and restores that strip, unless it is empty.
void strip(Projector& p, uint16_t firstRow, int rows, uint16_t firstByte, int bytes) {
  SequenceHeader h = p.header();
  h.setStripFirstRow(firstRow);
  h.setStripRows(static_cast<uint16_t>(rows));
  h.setStripFirstByte(firstByte);
  h.setStripBytes(static_cast<uint16_t>(bytes));
  if (rows > 0 && bytes > 0) restoreShownStrip(p);
}

// The four strips of the shown rectangle that the object rectangle leaves uncovered, in their
// fixed order; with stripDrawEnabled cleared they only compute the overlap bounds.
void runStrips(Projector& p) {
  SequenceHeader h = p.header();
  const int shownTop = h.shownRectTop();
  const int shownLeft = h.shownRectLeft();
  const int width = h.shownRectWidthBytes();

  const int top = static_cast<int>(h.objTop()) - shownTop;
  if (top <= 0) {
    h.setOverlapFirstRow(0);
  } else {
    h.setOverlapFirstRow(static_cast<uint16_t>(top));
    strip(p, 0, top, 0, width);
  }

  const int lastRow = static_cast<int>(std::min(h.newRectBottom(), h.shownRectBottom())) - shownTop;
  h.setOverlapLastRow(static_cast<uint16_t>(lastRow));
  const int firstRow = h.overlapFirstRow();
  const int middleRows = lastRow - firstRow + 1;

  const int left = static_cast<int>(h.objLeft()) - shownLeft;
  if (left <= 0) {
    h.setOverlapFirstByte(0);
  } else {
    h.setOverlapFirstByte(static_cast<uint16_t>(left / PlanarDisplay::kPixelsPerByte));
    strip(p, static_cast<uint16_t>(firstRow), middleRows, 0, left / PlanarDisplay::kPixelsPerByte);
  }

  const int right = static_cast<int>(h.shownRectRight()) - static_cast<int>(h.newRectRight());
  if (right <= 0) {
    h.setOverlapLastByte(static_cast<uint16_t>(width - 1));
  } else {
    const int s = right / PlanarDisplay::kPixelsPerByte;
    h.setOverlapLastByte(static_cast<uint16_t>(width - s - 1));
    strip(p, static_cast<uint16_t>(firstRow), middleRows, static_cast<uint16_t>(width - s), s);
  }

  const int bottom = static_cast<int>(h.shownRectBottom()) - static_cast<int>(h.newRectBottom());
  if (bottom > 0) strip(p, static_cast<uint16_t>(lastRow + 1), bottom, 0, width);
}

}  // namespace

StagedRect stageArea(Projector& p, uint16_t sourceArea, uint16_t x, uint16_t y, uint16_t widthBytes,
                     uint16_t rows) {
  const uint32_t n = std::min<uint32_t>(widthBytes, kBytesPerRow);
  const uint32_t stagedRows = std::min<uint32_t>(rows, kStagingRows);
  stageRows(p, sourceArea, widthBytes, PlanarDisplay::kStagingStart, stagedRows, n);
  return {static_cast<uint16_t>(y * kBytesPerRow + x / PlanarDisplay::kPixelsPerByte),
          static_cast<uint16_t>(n), static_cast<uint16_t>(stagedRows)};
}

void presentStaged(Projector& p, const StagedRect& rect) {
  if (p.header().presentDisabled() == 1) return;
  const uint32_t firstRow = rect.screenOffset / kBytesPerRow;
  const uint32_t column = rect.screenOffset % kBytesPerRow;
  const uint32_t n = columnsThatFit(column, rect.widthBytes);
  const auto pageRows = static_cast<uint32_t>(visibleRows(p.displayKind));
  enterLatchedCopy(p, PlanarDisplay::kStagingStart);
  for (uint32_t r = 0; r < rect.rows && firstRow + r < pageRows; ++r)
    copyStagedRow(p, static_cast<uint16_t>(PlanarDisplay::kStagingStart + r * kBytesPerRow),
                  firstRow + r, column, n);
  leaveLatchedCopy(p, PlanarDisplay::kStagingStart);
  ++p.stats.counts.presentedRects;
}

void grabScreenRect(Projector& p, uint16_t area) {
  SequenceHeader h = p.header();
  const uint32_t width = h.objWidthBytes();
  const uint32_t rows = h.objHeight();
  const uint32_t screen = static_cast<uint32_t>(h.objTop()) * kBytesPerRow +
                          h.objLeft() / PlanarDisplay::kPixelsPerByte;
  for (uint8_t k = 0; k < PlanarDisplay::kPlaneCount; ++k) {
    selectReadPlane(p, k);
    uint8_t* plane = p.screenBuffer.plane(k);
    for (uint32_t r = 0; r < rows; ++r) {
      const uint32_t target = area + r * width;
      const uint32_t n = ScreenBuffer::fitting(target, width);
      for (uint32_t i = 0; i < n; ++i)
        plane[target + i] =
            p.video.planeByte(k, static_cast<uint16_t>(screen + r * kBytesPerRow + i));
    }
  }
  setWritePlanes(p, PlanarDisplay::kAllPlanes);
}

void cropImage(Projector& p, uint16_t area) {
  SequenceHeader h = p.header();
  if (h.objCropped() != 1) return;
  const uint32_t width = h.objWidthBytes();
  const uint32_t imageWidth = h.imageWidthBytes();
  const uint32_t rows = h.objHeight();
  const uint32_t skipRows = h.cropRows();
  const uint32_t skipBytes = h.cropBytes();
  copyRows(p.screenBuffer, {.from = area + skipRows * imageWidth + skipBytes,
                            .fromPitch = imageWidth,
                            .to = area,
                            .toPitch = width,
                            .rows = rows,
                            .bytes = width});
}

void composeMasked(Projector& p) {
  SequenceHeader h = p.header();
  const uint32_t object = h.objectArea();
  const uint32_t mask = h.maskArea();
  const uint32_t background = h.newBackgroundArea();
  uint32_t n = ScreenBuffer::fitting(object, h.imagePlaneSize());
  n = std::min(n, ScreenBuffer::fitting(mask, n));
  n = std::min(n, ScreenBuffer::fitting(background, n));
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k) {
    uint8_t* plane = p.screenBuffer.plane(k);
    for (uint32_t i = 0; i < n; ++i)
      plane[object + i] =
          static_cast<uint8_t>((plane[background + i] & ~plane[mask + i]) | plane[object + i]);
  }
}

void commitNewBackground(Projector& p) {
  SequenceHeader h = p.header();
  copyArea(p, h.newBackgroundArea(), h.savedBackgroundArea(), h.newRectSize());
  setShownRect(h, objectRect(h));
  h.setShownRectValid(1);
}

void commitObjectImage(Projector& p) {
  SequenceHeader h = p.header();
  copyArea(p, h.objectArea(), h.savedBackgroundArea(), h.newRectSize());
  setShownRect(h, objectRect(h));
  h.setShownRectValid(1);
}

void setShownFromObject(Projector& p) {
  SequenceHeader h = p.header();
  setShownRect(h, rectFromObject(h));
  copyArea(p, h.objectArea(), h.savedBackgroundArea(), h.shownRectSize());
}

void stashNewBackground(Projector& p) {
  SequenceHeader h = p.header();
  copyArea(p, h.newBackgroundArea(), h.stashBackgroundArea(), h.newRectSize());
  setStashRect(h, objectRect(h));
  h.setStashRectValid(1);
}

void recallShownBackground(Projector& p) {
  SequenceHeader h = p.header();
  copyArea(p, h.savedBackgroundArea(), h.newBackgroundArea(), h.shownRectSize());
  setNewRect(h, shownRect(h));
}

void restoreStashedBackground(Projector& p) {
  SequenceHeader h = p.header();
  copyArea(p, h.stashBackgroundArea(), h.savedBackgroundArea(), h.stashRectSize());
  setShownRect(h, stashRect(h));
  h.setShownRectValid(1);
}

void grabNewBackground(Projector& p) {
  grabScreenRect(p, p.header().newBackgroundArea());
  setNewRectFromObject(p);
  p.header().setNewRectValid(1);
}

void setNewRectFromObject(Projector& p) {
  SequenceHeader h = p.header();
  setNewRect(h, rectFromObject(h));
}

void setStashRectFromObject(Projector& p) {
  SequenceHeader h = p.header();
  setStashRect(h, rectFromObject(h));
}

bool testCovered(Projector& p) {
  SequenceHeader h = p.header();
  const bool covered = h.objTop() <= h.shownRectTop() && h.objLeft() <= h.shownRectLeft() &&
                       h.newRectRight() >= h.shownRectRight() &&
                       h.newRectBottom() >= h.shownRectBottom();
  if (!covered) return false;
  h.setOverlapFirstRow(0);
  h.setOverlapFirstByte(0);
  h.setOverlapLastRow(
      static_cast<uint16_t>(std::min(h.newRectBottom(), h.shownRectBottom()) - h.shownRectTop()));
  h.setOverlapLastByte(static_cast<uint16_t>(h.shownRectWidthBytes() - 1));
  return true;
}

bool objectMissesShown(Projector& p) {
  SequenceHeader h = p.header();
  return h.newRectRight() < h.shownRectLeft() || h.objLeft() > h.shownRectRight() ||
         h.newRectBottom() < h.shownRectTop() || h.objTop() > h.shownRectBottom();
}

bool restoreIfDisjoint(Projector& p) {
  SequenceHeader h = p.header();
  if (!objectMissesShown(p)) return false;
  h.setStripFirstRow(0);
  h.setStripFirstByte(0);
  h.setStripRows(h.shownRectHeight());
  h.setStripBytes(h.shownRectWidthBytes());
  h.setStripDrawEnabled(1);
  restoreShownStrip(p);
  return true;
}

void restoreShownStrip(Projector& p) {
  SequenceHeader h = p.header();
  if (h.stripDrawEnabled() != 1) return;
  const uint32_t left = h.shownRectLeft() / PlanarDisplay::kPixelsPerByte;
  const uint32_t top = h.shownRectTop();
  const uint32_t width = h.shownRectWidthBytes();
  const uint32_t firstRow = h.stripFirstRow();
  const uint32_t firstByte = h.stripFirstByte();
  const uint32_t rows = std::min<uint32_t>(h.stripRows(), kStagingRows);
  const uint32_t staged = columnsThatFit(firstByte, h.stripBytes());
  const uint32_t saved = h.savedBackgroundArea();

  stageRows(p, saved + firstRow * width + firstByte, width,
            PlanarDisplay::kStagingStart + firstByte, rows, staged);

  const uint32_t n = std::min(staged, columnsThatFit(left + firstByte, staged));
  const auto pageRows = static_cast<uint32_t>(visibleRows(p.displayKind));
  p.video.setMode(1);
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t screenRow = top + firstRow + r;
    if (screenRow >= pageRows) break;
    copyStagedRow(
        p, static_cast<uint16_t>(PlanarDisplay::kStagingStart + r * kBytesPerRow + firstByte),
        screenRow, left + firstByte, n);
  }
  p.video.setMode(0);
}

void copyOverlapBackground(Projector& p) {
  SequenceHeader h = p.header();
  const int rows = static_cast<int>(h.overlapLastRow()) - h.overlapFirstRow() + 1;
  const int bytes = static_cast<int>(h.overlapLastByte()) - h.overlapFirstByte() + 1;
  if (rows <= 0 || bytes <= 0) return;
  const uint32_t shownWidth = h.shownRectWidthBytes();
  const uint32_t objectWidth = h.objWidthBytes();
  const uint32_t source = h.savedBackgroundArea() +
                          static_cast<uint32_t>(h.overlapFirstRow()) * shownWidth +
                          h.overlapFirstByte();
  const uint32_t targetRow = signedMax0(static_cast<int>(h.shownRectTop()) - h.objTop());
  const uint32_t targetByte =
      signedMax0(static_cast<int>(h.shownRectLeft()) - h.objLeft()) / PlanarDisplay::kPixelsPerByte;
  const uint32_t target = h.newBackgroundArea() + targetRow * objectWidth + targetByte;
  copyRows(p.screenBuffer, {.from = source,
                            .fromPitch = shownWidth,
                            .to = target,
                            .toPitch = objectWidth,
                            .rows = static_cast<uint32_t>(rows),
                            .bytes = static_cast<uint32_t>(bytes)});
}

void prepareMove(Projector& p) {
  setWritePlanes(p, PlanarDisplay::kAllPlanes);
  if (testCovered(p)) {
    copyOverlapBackground(p);
    return;
  }
  if (restoreIfDisjoint(p)) return;
  p.header().setStripDrawEnabled(0);
  runStrips(p);
  copyOverlapBackground(p);
}

void finishMove(Projector& p) {
  setWritePlanes(p, PlanarDisplay::kAllPlanes);
  if (testCovered(p) || restoreIfDisjoint(p)) {
    commitNewBackground(p);
    return;
  }
  p.header().setStripDrawEnabled(1);
  runStrips(p);
  commitNewBackground(p);
}

}  // namespace projector
