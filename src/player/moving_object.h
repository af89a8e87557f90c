#pragma once
// The picture steps of a frame and the moving object's bookkeeping, over the header's object
// rectangle and its three records: new (the background under the object now), shown (the
// object on screen, whose background is kept in savedBackgroundArea) and stash (a background
// put aside while a companion picture is drawn). The display does the transfers; this decides
// which rectangle goes where and keeps the records.

#include <cstdint>

#include "display/drawing.h"
#include "display/screen.h"
#include "sequence/sequence_header.h"

namespace projector {

// The object rectangle from the object fields.
PageRect objectPageRect(const SequenceHeader& h);

// Stages the rectangle and copies it to the page, unless presentDisabled is set.
void presentUnlessDisabled(Screen& screen, const SequenceHeader& h, const StagedRect& rect);
// The object rectangle of the page into `area`.
void grabScreenRect(Screen& screen, const SequenceHeader& h, uint16_t area);
// When the object was cropped, repacks the decoded picture at `area` to the object's rows.
void cropImage(Screen& screen, const SequenceHeader& h, uint16_t area);
// The object over the new background through the mask, all three from their work areas.
void composeMasked(Screen& screen, const SequenceHeader& h);

void commitNewBackground(Screen& screen, SequenceHeader h);
void commitObjectImage(Screen& screen, SequenceHeader h);
void setShownFromObject(Screen& screen, SequenceHeader h);
void stashNewBackground(Screen& screen, SequenceHeader h);
void recallShownBackground(Screen& screen, SequenceHeader h);
void restoreStashedBackground(Screen& screen, SequenceHeader h);
void grabNewBackground(Screen& screen, SequenceHeader h);
// The new or the stash record set whole from the object fields.
void setNewRectFromObject(SequenceHeader h);
void setStashRectFromObject(SequenceHeader h);

// The placement rules of a move, over values: the object rectangle (its right and bottom from
// the new record) against the shown rectangle.
struct MoveRects {
  uint16_t objLeft, objTop, newRight, newBottom;
  uint16_t shownLeft, shownTop, shownRight, shownBottom;
};
MoveRects moveRectsOf(const SequenceHeader& h);
// The object rectangle covers the whole shown rectangle.
bool objectCoversShown(const MoveRects& r);
// The two share no pixel.
bool objectMissesShown(const MoveRects& r);

// objectCoversShown, and then the overlap bounds of full coverage.
bool testCovered(SequenceHeader h);
bool objectMissesShown(const SequenceHeader& h);
bool restoreIfDisjoint(Screen& screen, SequenceHeader h);
void restoreShownStrip(Screen& screen, const SequenceHeader& h);
void copyOverlapBackground(Screen& screen, const SequenceHeader& h);
void prepareMove(Screen& screen, SequenceHeader h);
void finishMove(Screen& screen, SequenceHeader h);

}  // namespace projector
