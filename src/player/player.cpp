/*
 * Plays a sequence of frames: playSequence prepares the header, then parseEntry loads each entry
 * into header fields and playFrame picks the step for its kind. Picture steps share drawPicture,
 * which decodes into a work area, places, crops, masks and presents. The steps pass state to each
 * other through the header, so a SequenceHeader taken by value still changes what the others see.
 * A picture followed by a companion is held back, and its step then consumes the companion's entry
 * too, which moves currentFrame on. Effect steps borrow the work areas and put their offsets back
 * afterwards.
 */
#include "player/player.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

#include "display/drawing.h"
#include "display/image_decoding.h"
#include "display/page_crc.h"
#include "interaction/key_check.h"
#include "player/effects.h"
#include "player/frame_sound.h"
#include "player/moving_object.h"
#include "player/palette_frame.h"
#include "player/pauses.h"
#include "player/placement.h"
#include "sequence/clip_window_entry.h"
#include "sequence/frame_entry.h"
#include "sequence/frame_kind_names.h"
#include "sequence/image_record.h"
#include "timing/pacer.h"

namespace projector {
namespace {

// Codes 0x50 to 0x57 stand for 0 to 7 pixels to the right of a position that is a multiple of 8.
constexpr uint8_t kNoShift = 0x50;
constexpr uint8_t kNormalTempo = 0x80;
constexpr uint8_t kShortestTempoDelay = 10;
constexpr int kRightmostX = kScreenWidth - 1;
constexpr uint16_t kLargeKind1PlaneBytes = 8588;
constexpr uint16_t kBufferPlaneBytes = static_cast<uint16_t>(ScreenBuffer::kPlaneBytes);

// The shift byte may carry a flag in bit 7 or, when that is clear, in bit 5; the shift code is
// the byte without its flag (so bit 5 stays when bit 7 is the flag).
constexpr uint8_t kShiftFlagHigh = 0x80;
constexpr uint8_t kShiftFlagLow = 0x20;

// For example 0xD0 and 0x70 both give 0x50, while 0xF0 gives 0x70 because only the high flag is
// removed.
uint8_t shiftCodeOf(uint8_t shiftByte) {
  if (shiftByte & kShiftFlagHigh) return static_cast<uint8_t>(shiftByte & ~kShiftFlagHigh);
  if (shiftByte & kShiftFlagLow) return static_cast<uint8_t>(shiftByte & ~kShiftFlagLow);
  return shiftByte;
}

// The kind of the entry after frame n, 0 when that entry is not within the table.
uint8_t nextKindAfter(const SequenceHeader& h, uint16_t n) {
  // Frame 0 reads as entry 1, so the entry after it is 2.
  const uint16_t current = n == 0 ? 1 : n;
  // Adding 1 here would wrap to entry 0.
  if (current == 0xFFFF) return 0;
  const auto next = static_cast<uint16_t>(current + 1);
  if (!frameEntryInTable(h, next)) return 0;
  const auto entry = readFrameEntry(h, next);
  return entry ? (*entry)[frame_entry_at::kKind] : 0;
}

// Moves a picture by offsetX and offsetY, keeping it on the screen.
void applyDisplacement(Player& p) {
  SequenceHeader h = p.header();
  // This runs while the entry is being parsed, before drawPicture reads the image header, so the
  // size needed for the limits is fetched here. Without a record the size fields stay as they
  // were.
  if (findImageRecord(h)) {
    const uint32_t record = h.currentImageRecord();
    h.setImageWidthBytes(h.bank().byte(record + image_record::kWidthBytes));
    h.setImageHeight(h.bank().byte(record + image_record::kHeight));
  }
  const int16_t offsetX = h.offsetX();
  if (offsetX != 0) {
    const int width = PlanarDisplay::kPixelsPerByte * h.imageWidthBytes();
    // The shift is added back to get the full pixel position before moving. With imageX 16, code
    // 0x53 and offset 10 this is 16 + 3 + 10 = 29, split again below into imageX 24 and code 0x55.
    auto x = static_cast<int16_t>(h.imageX() + (h.shiftCode() - kNoShift) + offsetX);
    bool placed = false;
    // Only the edge the picture moves towards is tested: the right one for a positive offset, the
    // left one for a negative offset.
    if (offsetX > 0) {
      if (static_cast<int16_t>(x + width) > kRightmostX)
        x = static_cast<int16_t>(kRightmostX - width);
    } else if (x < 0) {
      h.setImageX(0);
      h.setShiftCode(kNoShift);
      placed = true;
    }
    if (!placed) {
      const auto bits = static_cast<uint16_t>(x);
      h.setImageX(static_cast<uint16_t>(bits & ~7u));
      h.setShiftCode(static_cast<uint8_t>(kNoShift + (bits & 7u)));
    }
  }
  const int16_t offsetY = h.offsetY();
  if (offsetY > 0) {
    const int y = h.imageY() + offsetY;
    // With screenBottom 199, height 40 and y 170 the picture would end at 210, so it is put at
    // 159.
    if (y + h.imageHeight() > static_cast<int16_t>(h.screenBottom()))
      h.setImageY(static_cast<uint16_t>(h.screenBottom() - h.imageHeight()));
    else
      h.setImageY(static_cast<uint16_t>(y));
  } else if (offsetY < 0) {
    const int y = static_cast<int16_t>(h.imageY()) + offsetY;
    h.setImageY(static_cast<uint16_t>(y < 0 ? 0 : y));
  }
}

// Reads the current frame's entry into the header; false when the entry is not readable
// (outside the loaded bytes).
bool parseEntry(Player& p) {
  SequenceHeader h = p.header();
  const uint16_t n = h.currentFrame();
  const auto read = readFrameEntry(h, n);
  // Nothing in the header has been changed yet at this point.
  if (!read) return false;
  const FrameEntryBytes& e = *read;
  const uint8_t kind = e[frame_entry_at::kKind];
  h.setFrameKind(kind);

  // A skipped window leaves here before it is decoded, so the one in force stays. The entry was
  // still readable, hence true.
  if (kind == frame_kind::kClipWindow && checkZoomBox(p) == ZoomDecision::Skip) return true;
  if (kind == frame_kind::kClipWindow || kind == frame_kind::kClipWindowNoZoom) {
    setClipWindowInForce(h, decodeClipWindow(e));
    h.setNextFrameKind(nextKindAfter(h, n));
    return true;
  }
  using namespace frame_entry_at;
  if (frameLayoutOf(kind) == FrameLayout::Picture) {
    h.setImageIndex(frameEntryWord(e, kImageIndex));
    h.setImageX(frameEntryWord(e, kImageX));
    h.setImageY(e[kImageY]);
    h.setShiftCode(shiftCodeOf(e[kShift]));
    h.setFrameDelay(tempoDelay(e[kDelay], h.tempo()));
    // drawPicture and the play steps look at this kind to decide whether to hold the picture back
    // for a companion.
    h.setNextFrameKind(nextKindAfter(h, n));
    // Has to follow the position and shift set above, because it adjusts them.
    if (h.offsetX() != 0 || h.offsetY() != 0) applyDisplacement(p);
    return true;
  }
  switch (kind) {
    case frame_kind::kPause:
    case frame_kind::kWait:
      // Unlike a picture's delay, this one is taken as it stands, without the tempo.
      h.setFrameDelay(e[kDelay]);
      break;
    case frame_kind::kPalette:
      h.setImageIndex(frameEntryWord(e, kImageIndex));
      h.setFrameDelay(e[kDelay]);
      break;
    case frame_kind::kSound:
      h.setSoundKind(e[kSoundKind]);
      h.setSoundArg1(frameEntryWord(e, kSoundArg1));
      h.setSoundArg2(frameEntryWord(e, kSoundArg2));
      h.setSoundArg3(frameEntryWord(e, kSoundArg3));
      break;
    default:
      break;
  }
  // Clears what an earlier picture left, so that a later test for a companion cannot succeed on an
  // old value.
  h.setNextFrameKind(0);
  return true;
}

// Puts the moving object's saved background, the picture it was drawn over, back on the page.
void presentShownBackground(Player& p) {
  SequenceHeader h = p.header();
  presentUnlessDisabled(p.screen, h,
                        stageArea(p.screen, h.savedBackgroundArea(), h.shownRectLeft(),
                                  h.shownRectTop(), h.shownRectWidthBytes(), h.shownRectHeight()));
}

struct PictureStep {
  bool useMask = true;     // the effect step leaves masks out
  bool companion = false;  // drawn together with the picture before it
};

struct PictureResult {
  // Also stays false for a direct image, which is drawn by its own path; callers then skip their
  // companion and record work.
  bool drawn = false;
  bool masked = false;
};

// Decodes the current picture at `target` and, unless a companion follows, presents it. An early
// return may already have changed the target and object fields.
PictureResult drawPicture(Player& p, uint16_t target, PictureStep step) {
  SequenceHeader h = p.header();
  PictureResult result;
  h.setDecodeTarget(target);
  h.setDecodeOutPtr(target);
  if (!readImageHeader(h)) return result;
  if (h.directImage() == 1) {
    drawDirectImage(p.screen, h);
    return result;
  }
  if (!placeObject(h)) return result;
  decodeImagePlanes(p.screen.buffer, h);
  // Decoding writes the full picture; the repacking must come before composing and presenting,
  // which work with the object's rectangle.
  cropImage(p.screen, h, h.objectArea());
  // Cleared for each picture, since an earlier masked moving object may have left it at 1.
  h.setFinishMoveAfterPresent(0);

  // Read as signed, so 0 and values from 0x8000 up mean no mask.
  const auto maskIndex = static_cast<int16_t>(h.maskImageIndex());
  if (step.useMask && h.maskEnabled() == 1 && maskIndex > 0) {
    result.masked = true;
    h.setDecodeTarget(h.maskArea());
    decodeMaskPlanes(p.screen.buffer, h);
    cropImage(p.screen, h, h.maskArea());
    // composeMasked reads picture, mask and background from their areas, so all three must be in
    // place before it.
    grabNewBackground(p.screen, h);
    if (h.frameKind() == frame_kind::kMovingObject) {
      h.setFinishMoveAfterPresent(1);
      // Without a valid shown record there is no old rectangle for prepareMove to work against, so
      // the grabbed background is simply committed.
      if (h.shownRectValid() != 1)
        commitNewBackground(p.screen, h);
      else
        prepareMove(p.screen, h);
    }
    composeMasked(p.screen, h);
  }
  result.drawn = true;
  // Leaves before presenting, so the picture is not seen without its companion. The caller commits
  // it and draws the companion over it; the effect step uses this exit to keep a picture off the
  // page.
  if (h.nextFrameKind() == frame_kind::kCompanion) return result;

  // An unmasked companion repairs nothing behind it, so the picture it accompanies, held in
  // savedBackgroundArea, would never reach the screen: show that first.
  if (step.companion && !result.masked && h.shownRectValid() == 1) presentShownBackground(p);

  // The mask decode may have left the target on the mask area.
  h.setDecodeTarget(h.objectArea());
  presentUnlessDisabled(p.screen, h,
                        stageArea(p.screen, h.objectArea(), h.objLeft(), h.objTop(),
                                  h.objWidthBytes(), h.objHeight()));
  // Set for a masked moving object only. Returning here also keeps the new record from being
  // invalidated below.
  if (h.finishMoveAfterPresent() == 1) {
    finishMove(p.screen, h);
    return result;
  }
  h.setNewRectValid(0);
  if (h.frameKind() == frame_kind::kPictureOverlapping) {
    h.setNewRectSize(areaBytesOf(h.objWidthBytes(), h.objHeight()));
    // Dropping the shown record makes playOverlappingPicture skip its repair of the object's
    // background after a picture this large.
    if (h.newRectSize() >= kLargeKind1PlaneBytes) h.setShownRectValid(0);
  }
  return result;
}

// Sets just the edges and the size; the record's position and dimensions are left alone, unlike
// with setNewRectFromObject.
void deriveNewRect(SequenceHeader& h) {
  h.setNewRectRight(rightEdgeOf(h.objLeft(), h.objWidthBytes()));
  h.setNewRectBottom(bottomEdgeOf(h.objTop(), h.objHeight()));
  h.setNewRectSize(areaBytesOf(h.objWidthBytes(), h.objHeight()));
}

void takeCompanion(Player& p) {
  SequenceHeader h = p.header();
  // playSequence waits after the whole pair, so the first picture's delay is kept across the
  // parse.
  const uint8_t delay = h.frameDelay();
  // The companion kind was reported only for an entry inside the table that could be read, so no
  // further check is needed. The play loop continues from this number and does not play the entry
  // again.
  h.setCurrentFrame(static_cast<uint16_t>(h.currentFrame() + 1));
  parseEntry(p);
  h.setFrameDelay(delay);
  // Makes a masked companion take the moving object branch of drawPicture, whatever kind the
  // picture before it had.
  h.setFrameKind(frame_kind::kMovingObject);
  drawPicture(p, h.objectArea(), {.useMask = true, .companion = true});
}

// Ranges are half open and cut at the plane's end, and an empty one meets nothing: 100 to 150 does
// not meet a range that starts at 150.
bool rangesMeet(uint32_t start, uint32_t length, uint32_t otherStart, uint32_t otherLength) {
  const uint32_t end = std::min(start + length, ScreenBuffer::kPlaneBytes);
  const uint32_t otherEnd = std::min(otherStart + otherLength, ScreenBuffer::kPlaneBytes);
  return start < otherEnd && otherStart < end && start < end && otherStart < otherEnd;
}

// A kind-1 picture decodes at its full size, whatever the clip window cut: when that reached
// the moving object's saved background, the object can no longer be repaired from it.
void forgetObjectIfBackgroundHit(Player& p, bool masked) {
  SequenceHeader h = p.header();
  if (h.shownRectValid() != 1) return;
  const uint32_t saved = h.savedBackgroundArea();
  const uint32_t savedBytes = h.shownRectSize();
  const uint32_t pictureBytes = static_cast<uint32_t>(h.imageWidthBytes()) * h.imageHeight();
  bool hit = rangesMeet(h.objectArea(), pictureBytes, saved, savedBytes);
  if (masked) {
    // The background grab covers only the object rectangle left after cropping, so it is measured
    // separately from the full-size picture and mask.
    const uint32_t grabbed = static_cast<uint32_t>(h.objWidthBytes()) * h.objHeight();
    hit = hit || rangesMeet(h.maskArea(), pictureBytes, saved, savedBytes) ||
          rangesMeet(h.newBackgroundArea(), grabbed, saved, savedBytes);
  }
  if (hit) h.setShownRectValid(0);
}

void playOverlappingPicture(Player& p) {
  SequenceHeader h = p.header();
  const PictureResult drawn = drawPicture(p, h.objectArea(), {});
  if (!drawn.drawn) return;
  // Comes before every use of the shown record below, because the decode may already have
  // overwritten the saved background.
  forgetObjectIfBackgroundHit(p, drawn.masked);
  if (h.nextFrameKind() == frame_kind::kCompanion) {
    deriveNewRect(h);
    commitObjectImage(p.screen, h);
    takeCompanion(p);
    return;
  }
  if (h.shownRectValid() != 1) {
    h.setNewRectValid(0);
    return;
  }
  // objectMissesShown takes the picture's right and bottom from the new record, so they are set
  // first.
  h.setNewRectRight(rightEdgeOf(h.objLeft(), h.objWidthBytes()));
  h.setNewRectBottom(bottomEdgeOf(h.objTop(), h.objHeight()));
  if (objectMissesShown(h)) {
    h.setNewRectValid(0);
    return;
  }
  // The picture covers part of the moving object's saved background: take its pixels in.
  recallShownBackground(p.screen, h);
  // The roles are swapped for prepareMove: the picture counts as the shown rectangle and the
  // recalled background as the moving one. This must read the object fields before the next four
  // lines replace them.
  setShownFromObject(p.screen, h);
  h.setObjTop(h.newRectTop());
  h.setObjLeft(h.newRectLeft());
  h.setObjWidthBytes(h.newRectWidthBytes());
  h.setObjHeight(h.newRectHeight());
  prepareMove(p.screen, h);
  commitNewBackground(p.screen, h);
  h.setNewRectValid(0);
}

void playPicture(Player& p) {
  SequenceHeader h = p.header();
  if (!drawPicture(p, h.objectArea(), {}).drawn) return;
  if (h.nextFrameKind() == frame_kind::kCompanion) {
    deriveNewRect(h);
    commitObjectImage(p.screen, h);
    takeCompanion(p);
    return;
  }
  // An ordinary picture ends the moving object without repairing anything, so the next masked one
  // starts with a fresh background.
  h.setShownRectValid(0);
}

void playMovingObject(Player& p) {
  SequenceHeader h = p.header();
  const PictureResult drawn = drawPicture(p, h.objectArea(), {});
  if (!drawn.drawn) {
    // The object is no longer drawn, so its saved background goes back on the page to remove it,
    // and the record is dropped.
    if (h.shownRectValid() == 1) {
      presentShownBackground(p);
      h.setShownRectValid(0);
    }
    return;
  }
  if (h.nextFrameKind() != frame_kind::kCompanion) return;
  // Without a mask nothing filled the new record in this frame; the move needs it whole.
  if (!drawn.masked) setNewRectFromObject(h);
  // drawPicture left before its own finishMove because a companion follows, so the move is
  // completed here.
  finishMove(p.screen, h);
  // The object's background is put aside first, because commitObjectImage makes the object's
  // picture the background for the companion. Restoring it at the end lets the next move repair
  // the page from what was there before either picture.
  stashNewBackground(p.screen, h);
  commitObjectImage(p.screen, h);
  takeCompanion(p);
  restoreStashedBackground(p.screen, h);
}

bool restoreRegionStep(Player& p, bool& regionRestored) {
  SequenceHeader h = p.header();
  // An offset of 0 means that no region is saved.
  if (h.savedRegionOffset() == 0) return true;
  const uint16_t frame = h.currentFrame();
  // parseEntry works on currentFrame, so the number is borrowed to rebuild the rectangle the
  // region was saved from. Both exits below put it back.
  h.setCurrentFrame(h.savedRegionFrame());
  if (!frameEntryInTable(h, h.savedRegionFrame()) || !parseEntry(p) || !readImageHeader(h) ||
      !placeObject(h)) {
    h.setCurrentFrame(frame);
    return false;
  }
  h.setSavedBackgroundArea(static_cast<uint16_t>(h.objectArea() + h.imagePlaneSize()));
  grabScreenRect(p.screen, h, h.objectArea());
  // Points the stash at the saved region, so that restoreStashedBackground takes its pixels from
  // there.
  h.setStashBackgroundArea(h.savedRegionOffset());
  // The stash record is the whole rectangle the region was saved from, so the shown record
  // it becomes describes what the restored background really holds.
  setStashRectFromObject(h);
  restoreStashedBackground(p.screen, h);
  regionRestored = true;
  h.setSavedRegionOffset(0);
  // The restored region appears with the pattern of the last effect, since playEffectStep picks
  // its dissolve by this kind.
  h.setFrameKind(h.lastEffectKind());
  h.setCurrentFrame(frame);
  return true;
}

// True lets playEffectStep go on to the dissolve. Saving a region shows nothing, so it returns
// false even when it succeeds.
bool prepareEffectStep(Player& p, bool& regionRestored) {
  SequenceHeader h = p.header();
  if (!readImageHeader(h) || !placeObject(h)) return false;
  if (h.frameKind() == frame_kind::kSaveRegion) {
    saveRegion(p.screen, h);
    return false;
  }
  if (h.frameKind() == frame_kind::kRestoreRegion) return restoreRegionStep(p, regionRestored);
  h.setSavedBackgroundArea(static_cast<uint16_t>(h.objectArea() + h.imagePlaneSize()));
  grabScreenRect(p.screen, h, h.objectArea());
  const uint8_t kind = h.frameKind();
  h.setFrameKind(frame_kind::kPictureOverlapping);
  // Pretending that a companion follows makes drawPicture stop before presenting; the page is left
  // for the dissolve to change.
  h.setNextFrameKind(frame_kind::kCompanion);
  // The new picture is decoded right behind the grabbed screen; a mask would be decoded over
  // it, so the effect step draws without one.
  const bool drawn = drawPicture(p, h.savedBackgroundArea(), {.useMask = false}).drawn;
  // The dissolve is chosen by the frame's real kind.
  h.setFrameKind(kind);
  return drawn;
}

void playEffectStep(Player& p) {
  SequenceHeader h = p.header();
  // The preparation moves work areas around, so the offsets are remembered here and restored on
  // both ways out.
  const uint16_t mask = h.maskArea();
  const uint16_t newBackground = h.newBackgroundArea();
  const uint16_t saved = h.savedBackgroundArea();
  const uint16_t stash = h.stashBackgroundArea();
  const auto putAreasBack = [&] {
    h.setMaskArea(mask);
    h.setNewBackgroundArea(newBackground);
    h.setSavedBackgroundArea(saved);
    h.setStashBackgroundArea(stash);
  };
  bool regionRestored = false;
  // A cropped object is not dissolved; this way out leaves lastEffectKind unchanged.
  if (!prepareEffectStep(p, regionRestored) || h.objCropped() == 1) {
    putAreasBack();
    // The restored region sits behind an object rectangle that is not drawn: nothing shown
    // holds it as background.
    if (regionRestored) h.setShownRectValid(0);
    return;
  }
  struct Dissolve {
    uint8_t kind;
    uint16_t table;
    uint16_t steps;
  };
  constexpr std::array<Dissolve, 3> kDissolves{{
      {frame_kind::kDissolve10, header_offset::dissolvePatterns10, 10},
      {frame_kind::kDissolve8, header_offset::dissolvePatterns8, 8},
      {frame_kind::kDissolve4, header_offset::dissolvePatterns4, 4},
  }};
  // The kind is read again here because a region restore may have replaced it. A kind without a
  // row dissolves nothing.
  for (const Dissolve& d : kDissolves) {
    if (h.frameKind() != d.kind) continue;
    h.setDissolveSteps(d.steps);
    dissolve(p, d.table, d.steps);
  }
  putAreasBack();
  // After the effect none of the three records is kept as a description of the page.
  h.setNewRectValid(0);
  h.setShownRectValid(0);
  h.setStashRectValid(0);
  h.setLastEffectKind(h.frameKind());
}

// One frame-log line: time in microseconds, sequence, frame number, kind, page CRC (hex).
void logFrame(std::ostream& log, uint64_t now, const std::string& sequence, uint16_t frame,
              uint8_t kind, const Screen& screen) {
  // Holds just the numbers, whose length is bounded; the sequence name can be longer and goes
  // straight to the stream.
  char line[96];
  std::snprintf(line, sizeof line, " %u 0x%02X %08X\n", static_cast<unsigned>(frame),
                static_cast<unsigned>(kind),
                static_cast<unsigned>(visiblePageCrc(screen.video, screen.kind)));
  log << now << ' ' << sequence << line;
}

std::string trimmedName(const FileNameBuffer& name) {
  std::string text = name.text();
  // Removes inner spaces as well as those at the ends.
  std::erase(text, ' ');
  return text;
}

}  // namespace

// A tempo below 0x80 shortens the delay by the difference, but not below 10: at tempo 0x70, 40
// becomes 24, while 16 or less becomes 10. Zero stays zero. Tempos above 0x80 are handled in
// playSequence as an extra wait.
uint8_t tempoDelay(uint8_t delay, uint8_t tempo) {
  if (delay == 0) return 0;
  if (tempo >= kNormalTempo) return delay;
  const auto shortening = static_cast<uint8_t>(kNormalTempo - tempo);
  return delay > shortening ? static_cast<uint8_t>(delay - shortening) : kShortestTempoDelay;
}

void playSequence(Player& p) {
  SequenceHeader h = p.header();
  p.host.keyboard->setNumLock(true);
  const std::string name = trimmedName(p.fileName);
  p.host.display->setSequenceName(name);

  h.setInterruptListOn(p.keys.scriptKeysOn ? 1 : 0);
  h.setLeaveKeyStops(p.keys.scriptExitKeyActive ? 1 : 0);
  h.setLeaveKeyExits(p.keys.scriptExitKeyQuits ? 1 : 0);
  h.setInterruptListFirst(p.keys.enabledKeys[0]);
  h.setPaletteIsDac(p.screen.kind == DisplayKind::Vga ? 1 : 0);
  constexpr uint16_t kLoopsPerUnitDivisor = 16;
  // A loop count of 1 is also the sign by which the pauses know that the accelerator is on.
  // Otherwise a count of 1600 gives 100 loops per unit.
  h.setDelayLoopCount(
      p.pacer.delays.speedSetting == 1
          ? uint16_t{1}
          : static_cast<uint16_t>(p.pacer.delays.frameDelayCount / kLoopsPerUnitDivisor));
  h.setPausePercent(p.options.pauseTimingPercent);
  h.setHotKeysOff(0);
  h.setPlaying(1);
  h.setMaskEnabled(1);
  h.setStopRequest(0);

  // A first frame of 0 starts at entry 1, as the entry address rule reads it.
  const uint16_t first = h.firstFrame() == 0 ? 1 : h.firstFrame();
  // One before the first frame, because the loop adds 1 before reading; initialClipWindow also
  // searches back from here.
  h.setCurrentFrame(static_cast<uint16_t>(first - 1));
  initialClipWindow(p);

  // The play may end by the exit path (a quit key, a spent key script): its record still ends.
  struct PlayInProgress {
    Player& p;
    PlayRecord record;
    ~PlayInProgress() {
      record.endMicros = p.now();
      p.stats.addPlay(std::move(record));
    }
  } play{p, {}};
  if (p.stats.keepPlays) play.record.sequence = p.fileName.text();
  play.record.first = h.firstFrame();
  play.record.last = h.lastFrame();
  play.record.startMicros = p.now();

  for (;;) {
    const uint16_t frame = static_cast<uint16_t>(h.currentFrame() + 1);
    // The table ends the play before an entry past its last byte or the loaded bytes is read.
    if (!frameEntryInTable(h, frame)) break;
    h.setCurrentFrame(frame);
    parseEntry(p);
    // Taken before playing, since companions and effects rewrite the header's kind; the log then
    // names the kind as parsed.
    const uint8_t kind = h.frameKind();
    playFrame(p);
    ++play.record.frames;
    ++p.stats.counts.frames;
    if (p.stats.frameLog) logFrame(*p.stats.frameLog, p.now(), name, frame, kind, p.screen);
    if (p.stats.afterFrame) p.stats.afterFrame(frame, kind);
    if (h.stopRequest() == 1) break;
    // Tests the kind as the step left it: a picture with a companion now counts as a moving object
    // and gets its delay here. Kinds above this range do not wait here.
    if (h.frameKind() <= frame_kind::kCompanion) {
      delayUnits(p.pacer, h.delayLoopCount(), h.frameDelay());
      // A tempo of 0x90 adds 16 units to every such frame, even one with no delay.
      if (h.tempo() > kNormalTempo)
        delayUnits(p.pacer, h.delayLoopCount(), static_cast<uint16_t>(h.tempo() - kNormalTempo));
    }
    if (checkKeys(p.keyCheck)) break;
    // Uses currentFrame, not `frame`, because a companion may have moved it on.
    if (h.currentFrame() >= h.lastFrame()) break;
    // Catches a request raised during the wait or the key check.
    if (h.stopRequest() == 1) break;
  }

  h.setPlaying(0);
  // The next play must not repair its page from this one's saved background.
  h.setShownRectValid(0);
}

void initialClipWindow(Player& p) {
  SequenceHeader h = p.header();
  const uint16_t start = h.currentFrame();
  if (start != 0 && h.frameCount() != 0) {
    // Searches backwards for the nearest clip window before the first frame, so a play that starts
    // midway has the window set earlier in the table. Entries outside the table or unreadable are
    // passed over.
    for (uint16_t n = start; n >= 1; --n) {
      if (!frameEntryInTable(h, n)) continue;
      const auto entry = readFrameEntry(h, n);
      if (!entry || (*entry)[frame_entry_at::kKind] != frame_kind::kClipWindow) continue;
      // parseEntry reads the entry that currentFrame names, so the number is changed for the call
      // and then put back.
      h.setCurrentFrame(n);
      parseEntry(p);
      h.setCurrentFrame(start);
      return;
    }
  }
  h.setClipLeft(0);
  h.setClipRight(kRightmostX);
  h.setClipTop(0);
  h.setClipBottom(h.screenBottom());
}

void parseFrameEntry(Player& p) {
  // The result is dropped: an unreadable entry leaves the header as it was.
  parseEntry(p);
}

bool placeObject(SequenceHeader h) {
  // The current fields go in because placePicture can stop before it sets the edges and crop
  // amounts; starting from zeros would wipe those when everything is written back.
  ObjectRect object{.left = h.objLeft(),
                    .top = h.objTop(),
                    .widthBytes = h.objWidthBytes(),
                    .height = h.objHeight(),
                    .right = h.objRight(),
                    .bottom = h.objBottom(),
                    .cropped = h.objCropped(),
                    .cropRows = h.cropRows(),
                    .cropBytes = h.cropBytes()};
  const bool shown = placePicture(
      {h.imageX(), h.imageY(), h.imageWidthBytes(), h.imageHeight()}, clipWindowInForce(h),
      {h.screenBottom(), h.screenHeight(), h.screenHeightPlus1()}, object);
  h.setObjLeft(object.left);
  h.setObjTop(object.top);
  h.setObjWidthBytes(object.widthBytes);
  h.setObjHeight(object.height);
  h.setObjRight(object.right);
  h.setObjBottom(object.bottom);
  h.setObjCropped(object.cropped);
  h.setCropRows(object.cropRows);
  h.setCropBytes(object.cropBytes);
  return shown;
}

void playFrame(Player& p) {
  SequenceHeader h = p.header();
  switch (h.frameKind()) {
    // The clip window took effect while it was parsed, and a companion is drawn by takeCompanion
    // together with the picture before it.
    case frame_kind::kClipWindow:
    case frame_kind::kCompanion:
    case frame_kind::kNothing21:
    case frame_kind::kNothing22:
    case frame_kind::kLabel:
      return;
    case frame_kind::kPictureOverlapping:
      playOverlappingPicture(p);
      return;
    case frame_kind::kPicture:
      playPicture(p);
      return;
    case frame_kind::kMovingObject:
      playMovingObject(p);
      return;
    case frame_kind::kPause:
      pauseFrame(p);
      return;
    case frame_kind::kWait:
      waitFrame(p);
      return;
    case frame_kind::kPalette:
      applyPaletteRecord(p, h.imageIndex());
      return;
    case frame_kind::kSound:
      playFrameSound(p);
      return;
    // Region saves, region restores and dissolves come here, as does a kind with no case above.
    default:
      playEffectStep(p);
      return;
  }
}

void saveRegion(Screen& screen, SequenceHeader h) {
  const uint32_t planeSize = h.imagePlaneSize();
  // A region of more than half a plane would overlap the place it is restored into.
  if (2 * planeSize > ScreenBuffer::kPlaneBytes) return;
  // Places the region at the end of the plane with one byte to spare: a size of 1000 starts 1001
  // bytes before the end. The size limit above also keeps the offset from being 0, which would
  // read as nothing saved.
  h.setSavedRegionOffset(static_cast<uint16_t>(kBufferPlaneBytes - planeSize - 1));
  // restoreRegionStep reads this entry again to find the rectangle.
  h.setSavedRegionFrame(h.currentFrame());
  grabScreenRect(screen, h, h.savedRegionOffset());
}

}  // namespace projector
