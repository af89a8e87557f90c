#include "display/transitions.h"

#include <algorithm>
#include <array>

#include "display/drawing.h"
#include "display/pixel.h"
#include "display/registers.h"
#include "display/zoom_box_geometry.h"
#include "sequence/clip_window_entry.h"
#include "sequence/frame_entry.h"
#include "startup/projector.h"
#include "timing/pacer.h"

namespace projector {
namespace {

constexpr uint16_t kPatternBytes = 4;  // one byte per row, rows repeat every four
constexpr int kPlanes = 4;

// One step: the pattern's bits take the new picture's pixels, the others keep the old ones.
void blendDissolveStep(Projector& p) {
  SequenceHeader h = p.header();
  const uint16_t widthBytes = h.imageWidthBytes();
  const uint16_t objectArea = h.objectArea();
  const uint16_t newPicture = h.savedBackgroundArea();
  // Both rectangles must lie inside a plane; whatever a damaged header puts outside is left.
  const uint32_t bytes = std::min(ScreenBuffer::fitting(objectArea, h.dissolveBytes()),
                                  ScreenBuffer::fitting(newPicture, h.dissolveBytes()));
  if (widthBytes == 0 || bytes == 0) return;
  std::array<uint8_t, kPatternBytes> pattern{};
  for (uint16_t r = 0; r < kPatternBytes; ++r)
    pattern[r] = h.bank().byte(static_cast<uint32_t>(h.dissolvePattern()) + r);
  for (int k = 0; k < kPlanes; ++k) {
    uint8_t* target = p.screenBuffer.plane(k) + objectArea;
    const uint8_t* source = p.screenBuffer.plane(k) + newPicture;
    for (uint32_t rowStart = 0, row = 0; rowStart < bytes; rowStart += widthBytes, ++row) {
      const uint8_t bits = pattern[row % kPatternBytes];
      if (bits == 0) continue;
      const uint32_t rowEnd = std::min(bytes, rowStart + widthBytes);
      for (uint32_t i = rowStart; i < rowEnd; ++i)
        target[i] = static_cast<uint8_t>((target[i] & ~bits) | (source[i] & bits));
    }
  }
}

void showObjectArea(Projector& p) {
  SequenceHeader h = p.header();
  const StagedRect rect =
      stageArea(p, h.objectArea(), h.imageX(), h.imageY(), h.imageWidthBytes(), h.imageHeight());
  presentStaged(p, rect);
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

int pageRows(const Projector& p) {
  return visibleRows(p.displayKind);
}

// A segment whose end points share x is vertical; every other one runs along y of A. Only the
// pixels on the visible page are inverted.
struct ZoomPaths {
  std::array<ZoomPath, kBracketPoints> x;
  std::array<ZoomPath, kBracketPoints> y;
};

void drawBracketSet(Projector& p, const ZoomPaths& paths, int step) {
  const auto s = static_cast<std::size_t>(step);
  for (std::size_t i = 0; i < kBracketPoints; i += 2) {
    const BracketPoint a{paths.x[i][s], paths.y[i][s]};
    const BracketPoint b{paths.x[i + 1][s], paths.y[i + 1][s]};
    invertBracketSegment(p, a, b);
  }
}

void paceStep(Projector& p) {
  if (p.host.display) p.host.display->paceEffectStep();
}

}  // namespace

void invertBracketSegment(Projector& p, BracketPoint a, BracketPoint b) {
  // A bracket that overshot the page's left or top edge has gone below 0 in 16 bits; read as
  // a signed number it lies off the page, so only the segment's part on the page is drawn
  // instead of a line from the far edge back across the whole page.
  const auto coordinate = [](uint16_t v) { return static_cast<int>(static_cast<int16_t>(v)); };
  const int rows = pageRows(p);
  const int ax = coordinate(a.x), ay = coordinate(a.y), bx = coordinate(b.x), by = coordinate(b.y);
  if (a.x == b.x) {
    if (ax < 0 || ax >= kScreenWidth) return;
    const int last = std::min(std::max(ay, by), rows - 1);
    for (int y = std::max(0, std::min(ay, by)); y <= last; ++y) invertPixel(p, ax, y);
  } else {
    if (ay < 0 || ay >= rows) return;
    const int last = std::min(std::max(ax, bx), kScreenWidth - 1);
    for (int x = std::max(0, std::min(ax, bx)); x <= last; ++x) invertPixel(p, x, ay);
  }
}

void dissolve(Projector& p, uint16_t patternTableOffset, uint16_t steps) {
  // Zero steps would run the 16-bit counter round 65,536 times through the header.
  if (steps == 0) return;
  SequenceHeader h = p.header();
  h.setDissolveSteps(steps);
  h.setDissolvePattern(patternTableOffset);
  h.setDissolveBytes(static_cast<uint16_t>(h.imageHeight() * h.imageWidthBytes()));
  while (true) {
    blendDissolveStep(p);
    showObjectArea(p);
    delayUnits(p, h.frameDelay());
    h.setDissolveSteps(static_cast<uint16_t>(h.dissolveSteps() - 1));
    if (h.dissolveSteps() == 0) return;
    h.setDissolvePattern(static_cast<uint16_t>(h.dissolvePattern() + kPatternBytes));
  }
}

ZoomDecision checkZoomBox(Projector& p) {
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

void zoomBox(Projector& p) {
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

  const BracketPoints start = bracketPoints(from);
  const BracketPoints end = bracketPoints(to);
  ZoomPaths paths;
  for (std::size_t i = 0; i < kBracketPoints; ++i) {
    paths.x[i] = interpolateZoom(start[i].x, end[i].x);
    paths.y[i] = interpolateZoom(start[i].y, end[i].y);
  }

  // A trail of at most seven bracket sets: each step draws one and erases the one drawn six
  // steps before; the last six are erased at the end, so every set is drawn exactly twice and
  // the screen ends as it began.
  constexpr int kTrail = 6;
  setXorFunction(p);
  for (int s = 0; s < kZoomSteps; ++s) {
    drawBracketSet(p, paths, s);
    if (s >= kTrail) drawBracketSet(p, paths, s - kTrail);
    paceStep(p);
  }
  for (int s = kZoomSteps - kTrail; s < kZoomSteps; ++s) drawBracketSet(p, paths, s);
  setReplaceFunction(p);
  setBitMask(p, 0xFF);
}

void invertPixel(Projector& p, int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= pageRows(p)) return;
  const PixelAddress at = pixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
  setBitMask(p, static_cast<uint8_t>(0x80u >> at.bitIndex));
  (void)p.video.read(at.byteOffset);
  p.video.write(at.byteOffset, 0xFF);
}

}  // namespace projector
