#include "player/effects.h"

#include <algorithm>

#include "display/registers.h"
#include "display/transitions.h"
#include "player/moving_object.h"
#include "player/player.h"
#include "sequence/clip_window_entry.h"
#include "sequence/frame_entry.h"
#include "timing/pacer.h"

namespace projector {
namespace {

void showObjectArea(Player& p) {
  SequenceHeader h = p.header();
  const StagedRect rect = stageArea(p.screen, h.objectArea(), h.imageX(), h.imageY(),
                                    h.imageWidthBytes(), h.imageHeight());
  presentUnlessDisabled(p.screen, h, rect);
}

DissolvePattern patternAt(const SequenceHeader& h) {
  DissolvePattern pattern{};
  for (uint16_t r = 0; r < kDissolvePatternBytes; ++r)
    pattern[r] = h.bank().byte(static_cast<uint32_t>(h.dissolvePattern()) + r);
  return pattern;
}

// The next entry after n, when it is a full entry of the table. An offset that would wrap
// past the end of the bank is no entry at all.
bool fullEntryAfter(const SequenceHeader& h, uint16_t n) {
  if (n == 0xFFFF) return false;
  const auto next = static_cast<uint16_t>(n + 1);
  return frameEntryOffset(h, next) > frameEntryOffset(h, n) && frameEntryInTable(h, next);
}

bool entryIsClipWindow(const SequenceHeader& h, uint16_t n) {
  const auto entry = readFrameEntry(h, n);
  return entry && (*entry)[0] == frame_kind::kClipWindow;
}

void paceStep(Player& p) {
  if (p.host.display) p.host.display->paceEffectStep();
}

}  // namespace

void dissolve(Player& p, uint16_t patternTableOffset, uint16_t steps) {
  // Zero steps would run the 16-bit counter round 65,536 times through the header.
  if (steps == 0) return;
  SequenceHeader h = p.header();
  h.setDissolveSteps(steps);
  h.setDissolvePattern(patternTableOffset);
  h.setDissolveBytes(static_cast<uint16_t>(h.imageHeight() * h.imageWidthBytes()));
  while (true) {
    blendDissolveStep(p.screen.buffer, h.objectArea(), h.savedBackgroundArea(), h.imageWidthBytes(),
                      h.dissolveBytes(), patternAt(h));
    showObjectArea(p);
    delayUnits(p.pacer, h.delayLoopCount(), h.frameDelay());
    h.setDissolveSteps(static_cast<uint16_t>(h.dissolveSteps() - 1));
    if (h.dissolveSteps() == 0) return;
    h.setDissolvePattern(static_cast<uint16_t>(h.dissolvePattern() + kDissolvePatternBytes));
  }
}

ZoomDecision checkZoomBox(Player& p) {
  SequenceHeader h = p.header();
  const uint16_t e = std::max<uint16_t>(h.currentFrame(), 1);
  if (!fullEntryAfter(h, e)) {
    h.setNextFrameKind(0);
    return ZoomDecision::Skip;
  }
  if (!entryIsClipWindow(h, static_cast<uint16_t>(e + 1))) return ZoomDecision::Read;
  if (!fullEntryAfter(h, static_cast<uint16_t>(e + 1))) {
    h.setNextFrameKind(0);
    return ZoomDecision::Skip;
  }
  if (!entryIsClipWindow(h, static_cast<uint16_t>(e + 2))) return ZoomDecision::Read;
  zoomBox(p);
  h.setNextFrameKind(0);
  return ZoomDecision::Skip;
}

void zoomBox(Player& p) {
  SequenceHeader h = p.header();
  const uint16_t e = std::max<uint16_t>(h.currentFrame(), 1);
  const auto first = readFrameEntry(h, e);
  const auto second = readFrameEntry(h, static_cast<uint16_t>(e + 1));
  auto third = readFrameEntry(h, static_cast<uint16_t>(e + 2));
  if (!first || !second || !third) return;

  // When the player reaches e + 2 it reads the window that was in force before the effect.
  encodeClipWindow(clipWindowInForce(h), *third);
  writeFrameEntry(h, static_cast<uint16_t>(e + 2), *third);

  const ClipWindow from = decodeClipWindow(*first);
  const ClipWindow to = decodeClipWindow(*second);
  setClipWindowInForce(h, to);
  const ZoomPaths paths = zoomPaths(from, to);

  // A trail of at most seven bracket sets: each step draws one and erases the one drawn six
  // steps before; the last six are erased at the end, so every set is drawn exactly twice and
  // the screen ends as it began.
  constexpr int kTrail = 6;
  setXorFunction(p.screen.video);
  for (int s = 0; s < kZoomSteps; ++s) {
    drawBracketSet(p.screen, paths, s);
    if (s >= kTrail) drawBracketSet(p.screen, paths, s - kTrail);
    paceStep(p);
  }
  for (int s = kZoomSteps - kTrail; s < kZoomSteps; ++s) drawBracketSet(p.screen, paths, s);
  setReplaceFunction(p.screen.video);
  setBitMask(p.screen.video, 0xFF);
}

}  // namespace projector
