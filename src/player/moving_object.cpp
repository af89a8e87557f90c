/*
 * Moves an object over a background by keeping, beside the screen, a copy of what lies under it.
 * The shown record and the saved background area describe the place the object now occupies; the
 * new record and new background area describe the place it goes to. The caller grabs the new
 * background first, prepareMove then patches it where the old object overlaps, and finishMove
 * restores the uncovered parts of the old place and makes the new background the saved one. The
 * stash holds a background aside for later.
 */
#include "player/moving_object.h"

#include <algorithm>

#include "display/registers.h"

namespace projector {
namespace {

// Left and right are in pixels, but the width is in bytes. Right and bottom are the last pixel and
// row inside the rectangle, not one past them.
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
  // Right only while the new record was last set from these same object fields; otherwise the
  // corner and the derived edges can belong to different rectangles.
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

uint16_t signedMax0(int value) {
  return static_cast<uint16_t>(value > 0 ? value : 0);
}

// Sets the strip fields and restores that strip, unless it is empty.
void strip(Screen& screen, SequenceHeader h, uint16_t firstRow, int rows, uint16_t firstByte,
           int bytes) {
  h.setStripFirstRow(firstRow);
  h.setStripRows(static_cast<uint16_t>(rows));
  h.setStripFirstByte(firstByte);
  h.setStripBytes(static_cast<uint16_t>(bytes));
  // The signed counts are tested, not the stored fields, since a count of -1 would read back as
  // 65535.
  if (rows > 0 && bytes > 0) restoreShownStrip(screen, h);
}

// The four strips of the shown rectangle that the object rectangle leaves uncovered, in their
// fixed order; with stripDrawEnabled cleared they only compute the overlap bounds.
void runStrips(Screen& screen, SequenceHeader h) {
  // Example with 8 pixels to a byte: shown at left 80, top 40, 10 bytes by 20 rows (right 159,
  // bottom 59), and the object, of the same size, goes to left 96, top 45. The top strip is rows 0
  // to 4, the left strip is bytes 0 and 1 of the 15 rows from row 5, and the right and bottom
  // strips are empty. The overlap is rows 5 to 19, bytes 2 to 9.
  const int shownTop = h.shownRectTop();
  const int shownLeft = h.shownRectLeft();
  const int width = h.shownRectWidthBytes();

  const int top = static_cast<int>(h.objTop()) - shownTop;
  if (top <= 0) {
    h.setOverlapFirstRow(0);
  } else {
    h.setOverlapFirstRow(static_cast<uint16_t>(top));
    strip(screen, h, 0, top, 0, width);
  }

  const int lastRow = static_cast<int>(std::min(h.newRectBottom(), h.shownRectBottom())) - shownTop;
  h.setOverlapLastRow(static_cast<uint16_t>(lastRow));
  const int firstRow = h.overlapFirstRow();
  // The side strips span just the overlapping rows; the corners belong to the top and bottom
  // strips, so no byte is restored twice.
  const int middleRows = lastRow - firstRow + 1;

  const int left = static_cast<int>(h.objLeft()) - shownLeft;
  if (left <= 0) {
    h.setOverlapFirstByte(0);
  } else {
    h.setOverlapFirstByte(static_cast<uint16_t>(left / PlanarDisplay::kPixelsPerByte));
    strip(screen, h, static_cast<uint16_t>(firstRow), middleRows, 0,
          left / PlanarDisplay::kPixelsPerByte);
  }

  const int right = static_cast<int>(h.shownRectRight()) - static_cast<int>(h.newRectRight());
  if (right <= 0) {
    h.setOverlapLastByte(static_cast<uint16_t>(width - 1));
  } else {
    // Going left by 16 pixels instead gives s = 2: the overlap ends at byte 7 and the strip starts
    // at byte 8.
    const int s = right / PlanarDisplay::kPixelsPerByte;
    h.setOverlapLastByte(static_cast<uint16_t>(width - s - 1));
    strip(screen, h, static_cast<uint16_t>(firstRow), middleRows, static_cast<uint16_t>(width - s),
          s);
  }

  const int bottom = static_cast<int>(h.shownRectBottom()) - static_cast<int>(h.newRectBottom());
  if (bottom > 0) strip(screen, h, static_cast<uint16_t>(lastRow + 1), bottom, 0, width);
}

}  // namespace

PageRect objectPageRect(const SequenceHeader& h) {
  return {h.objLeft(), h.objTop(), h.objWidthBytes(), h.objHeight()};
}

void presentUnlessDisabled(Screen& screen, const SequenceHeader& h, const StagedRect& rect) {
  if (h.presentDisabled() == 1) return;
  presentStaged(screen, rect);
}

void grabScreenRect(Screen& screen, const SequenceHeader& h, uint16_t area) {
  grabPageRect(screen, objectPageRect(h), area);
}

// Packs the visible part of the image to the front of its own area, so that its rows then follow
// one another at the object's width. With an image 10 bytes wide, cropped by 2 rows and 3 bytes to
// a width of 7, the first row comes from offset 23 and the second goes from 33 to 7. A second call
// on the same area would crop the packed rows again.
void cropImage(Screen& screen, const SequenceHeader& h, uint16_t area) {
  if (h.objCropped() != 1) return;
  const uint32_t width = h.objWidthBytes();
  const uint32_t imageWidth = h.imageWidthBytes();
  const uint32_t skipRows = h.cropRows();
  const uint32_t skipBytes = h.cropBytes();
  copyRows(screen.buffer, {.from = area + skipRows * imageWidth + skipBytes,
                           .fromPitch = imageWidth,
                           .to = area,
                           .toPitch = width,
                           .rows = h.objHeight(),
                           .bytes = width});
}

void composeMasked(Screen& screen, const SequenceHeader& h) {
  composeMasked(screen.buffer, h.objectArea(), h.maskArea(), h.newBackgroundArea(),
                h.imagePlaneSize());
}

// Keeps the rule that the saved background area holds the pixels belonging under the shown
// rectangle. The copied size and the shown record's size both come from the new record, so they
// agree.
void commitNewBackground(Screen& screen, SequenceHeader h) {
  copyArea(screen.buffer, h.newBackgroundArea(), h.savedBackgroundArea(), h.newRectSize());
  setShownRect(h, objectRect(h));
  h.setShownRectValid(1);
}

// Saves the object's own image as the background, so later restores bring the object back instead
// of removing it.
void commitObjectImage(Screen& screen, SequenceHeader h) {
  copyArea(screen.buffer, h.objectArea(), h.savedBackgroundArea(), h.newRectSize());
  setShownRect(h, objectRect(h));
  h.setShownRectValid(1);
}

void setShownFromObject(Screen& screen, SequenceHeader h) {
  // Set before the copy, which takes its length from the shown record. The edges are worked out
  // afresh, so the new record need not be current; shownRectValid is left as it was.
  setShownRect(h, rectFromObject(h));
  copyArea(screen.buffer, h.objectArea(), h.savedBackgroundArea(), h.shownRectSize());
}

void stashNewBackground(Screen& screen, SequenceHeader h) {
  copyArea(screen.buffer, h.newBackgroundArea(), h.stashBackgroundArea(), h.newRectSize());
  setStashRect(h, objectRect(h));
  h.setStashRectValid(1);
}

void recallShownBackground(Screen& screen, SequenceHeader h) {
  copyArea(screen.buffer, h.savedBackgroundArea(), h.newBackgroundArea(), h.shownRectSize());
  setNewRect(h, shownRect(h));
}

// Neither tests nor clears stashRectValid, so the caller must know that a stash exists, and the
// same one can be brought back again.
void restoreStashedBackground(Screen& screen, SequenceHeader h) {
  copyArea(screen.buffer, h.stashBackgroundArea(), h.savedBackgroundArea(), h.stashRectSize());
  setShownRect(h, stashRect(h));
  h.setShownRectValid(1);
}

// Leaves the new record in step with the object fields, as objectRect and moveRectsOf need. The
// grabbed pixels still include any part of the old object that lies there, which prepareMove
// replaces.
void grabNewBackground(Screen& screen, SequenceHeader h) {
  grabScreenRect(screen, h, h.newBackgroundArea());
  setNewRectFromObject(h);
  h.setNewRectValid(1);
}

void setNewRectFromObject(SequenceHeader h) {
  setNewRect(h, rectFromObject(h));
}

void setStashRectFromObject(SequenceHeader h) {
  setStashRect(h, rectFromObject(h));
}

MoveRects moveRectsOf(const SequenceHeader& h) {
  return {h.objLeft(),       h.objTop(),       h.newRectRight(),   h.newRectBottom(),
          h.shownRectLeft(), h.shownRectTop(), h.shownRectRight(), h.shownRectBottom()};
}

bool objectCoversShown(const MoveRects& r) {
  // Equal edges count as covered, so an object that stays in place passes.
  return r.objTop <= r.shownTop && r.objLeft <= r.shownLeft && r.newRight >= r.shownRight &&
         r.newBottom >= r.shownBottom;
}

bool objectMissesShown(const MoveRects& r) {
  // Edges are inclusive: a new right edge of 79 misses a shown left edge of 80, while 80 already
  // overlaps.
  return r.newRight < r.shownLeft || r.objLeft > r.shownRight || r.newBottom < r.shownTop ||
         r.objTop > r.shownBottom;
}

// On success the overlap becomes the whole shown rectangle; on failure the overlap fields stay
// untouched. The header comes by value, yet callers read these fields afterwards, so copies of a
// SequenceHeader must share their storage.
bool testCovered(SequenceHeader h) {
  if (!objectCoversShown(moveRectsOf(h))) return false;
  h.setOverlapFirstRow(0);
  h.setOverlapFirstByte(0);
  h.setOverlapLastRow(
      static_cast<uint16_t>(std::min(h.newRectBottom(), h.shownRectBottom()) - h.shownRectTop()));
  h.setOverlapLastByte(static_cast<uint16_t>(h.shownRectWidthBytes() - 1));
  return true;
}

bool objectMissesShown(const SequenceHeader& h) {
  return objectMissesShown(moveRectsOf(h));
}

bool restoreIfDisjoint(Screen& screen, SequenceHeader h) {
  if (!objectMissesShown(h)) return false;
  h.setStripFirstRow(0);
  h.setStripFirstByte(0);
  h.setStripRows(h.shownRectHeight());
  h.setStripBytes(h.shownRectWidthBytes());
  // Needed because restoreShownStrip does nothing unless this is 1, and an earlier prepareMove may
  // have cleared it.
  h.setStripDrawEnabled(1);
  restoreShownStrip(screen, h);
  return true;
}

void restoreShownStrip(Screen& screen, const SequenceHeader& h) {
  if (h.stripDrawEnabled() != 1) return;
  restoreSavedPart(screen, h.savedBackgroundArea(),
                   {h.shownRectLeft(), h.shownRectTop(), h.shownRectWidthBytes(), 0},
                   {.firstRow = h.stripFirstRow(),
                    .rows = h.stripRows(),
                    .firstByte = h.stripFirstByte(),
                    .bytes = h.stripBytes()});
}

void copyOverlapBackground(Screen& screen, const SequenceHeader& h) {
  // Both bounds are inclusive, hence the added one; an empty overlap comes out as zero or less and
  // copies nothing.
  const int rows = static_cast<int>(h.overlapLastRow()) - h.overlapFirstRow() + 1;
  const int bytes = static_cast<int>(h.overlapLastByte()) - h.overlapFirstByte() + 1;
  if (rows <= 0 || bytes <= 0) return;
  const uint32_t shownWidth = h.shownRectWidthBytes();
  const uint32_t objectWidth = h.objWidthBytes();
  const uint32_t source = h.savedBackgroundArea() +
                          static_cast<uint32_t>(h.overlapFirstRow()) * shownWidth +
                          h.overlapFirstByte();
  // The overlap bounds count from the shown rectangle, so the target is offset anew from the
  // object's corner. Going from left 80, top 40 to left 64, top 35 gives row 5, byte 2; going
  // right or down clamps to 0.
  const uint32_t targetRow = signedMax0(static_cast<int>(h.shownRectTop()) - h.objTop());
  const uint32_t targetByte =
      signedMax0(static_cast<int>(h.shownRectLeft()) - h.objLeft()) / PlanarDisplay::kPixelsPerByte;
  const uint32_t target = h.newBackgroundArea() + targetRow * objectWidth + targetByte;
  copyRows(screen.buffer, {.from = source,
                           .fromPitch = shownWidth,
                           .to = target,
                           .toPitch = objectWidth,
                           .rows = static_cast<uint32_t>(rows),
                           .bytes = static_cast<uint32_t>(bytes)});
}

void prepareMove(Screen& screen, SequenceHeader h) {
  setWritePlanes(screen.video, PlanarDisplay::kAllPlanes);
  if (testCovered(h)) {
    copyOverlapBackground(screen, h);
    return;
  }
  // Without an overlap the grabbed background needs no patch, and the old place is restored at
  // once.
  if (restoreIfDisjoint(screen, h)) return;
  // With drawing off, runStrips just works out the overlap bounds and the old object stays on the
  // screen until finishMove.
  h.setStripDrawEnabled(0);
  runStrips(screen, h);
  copyOverlapBackground(screen, h);
}

void finishMove(Screen& screen, SequenceHeader h) {
  setWritePlanes(screen.video, PlanarDisplay::kAllPlanes);
  // A covering object leaves nothing of the old place to restore, and a disjoint one has it
  // restored whole.
  if (testCovered(h) || restoreIfDisjoint(screen, h)) {
    commitNewBackground(screen, h);
    return;
  }
  h.setStripDrawEnabled(1);
  runStrips(screen, h);
  // Must come last: the strips are read from the saved background and placed by the shown record,
  // and the commit overwrites both.
  commitNewBackground(screen, h);
}

}  // namespace projector
