#include "display/transitions.h"

#include <algorithm>

#include "display/pixel.h"
#include "display/registers.h"

namespace projector {

void blendDissolveStep(ScreenBuffer& buffer, uint16_t objectArea, uint16_t newPicture,
                       uint16_t widthBytes, uint16_t bytesToBlend, const DissolvePattern& pattern) {
  const uint32_t bytes = std::min(ScreenBuffer::fitting(objectArea, bytesToBlend),
                                  ScreenBuffer::fitting(newPicture, bytesToBlend));
  if (widthBytes == 0 || bytes == 0) return;
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k) {
    uint8_t* target = buffer.plane(k) + objectArea;
    const uint8_t* source = buffer.plane(k) + newPicture;
    for (uint32_t rowStart = 0, row = 0; rowStart < bytes; rowStart += widthBytes, ++row) {
      const uint8_t bits = pattern[row % kDissolvePatternBytes];
      if (bits == 0) continue;
      const uint32_t rowEnd = std::min(bytes, rowStart + widthBytes);
      for (uint32_t i = rowStart; i < rowEnd; ++i)
        target[i] = static_cast<uint8_t>((target[i] & ~bits) | (source[i] & bits));
    }
  }
}

ZoomPaths zoomPaths(const ClipWindow& from, const ClipWindow& to) {
  const BracketPoints start = bracketPoints(from);
  const BracketPoints end = bracketPoints(to);
  ZoomPaths paths;
  for (std::size_t i = 0; i < kBracketPoints; ++i) {
    paths.x[i] = interpolateZoom(start[i].x, end[i].x);
    paths.y[i] = interpolateZoom(start[i].y, end[i].y);
  }
  return paths;
}

// A segment whose end points share x is vertical; every other one runs along y of A.
void drawBracketSet(Screen& screen, const ZoomPaths& paths, int step) {
  const auto s = static_cast<std::size_t>(step);
  for (std::size_t i = 0; i < kBracketPoints; i += 2) {
    const BracketPoint a{paths.x[i][s], paths.y[i][s]};
    const BracketPoint b{paths.x[i + 1][s], paths.y[i + 1][s]};
    invertBracketSegment(screen, a, b);
  }
}

void invertBracketSegment(Screen& screen, BracketPoint a, BracketPoint b) {
  // A bracket that overshot the page's left or top edge has gone below 0 in 16 bits; read as
  // a signed number it lies off the page, so only the segment's part on the page is drawn
  // instead of a line from the far edge back across the whole page.
  const auto coordinate = [](uint16_t v) { return static_cast<int>(static_cast<int16_t>(v)); };
  const int rows = screen.pageRows();
  const int ax = coordinate(a.x), ay = coordinate(a.y), bx = coordinate(b.x), by = coordinate(b.y);
  // Pixel after pixel, as inverting each one would do it, but every byte's pixels of a row at
  // once (see PlanarDisplay::invertBits).
  if (a.x == b.x) {
    if (ax < 0 || ax >= kScreenWidth) return;
    const int last = std::min(std::max(ay, by), rows - 1);
    const auto bit = static_cast<uint8_t>(0x80u >> (ax % 8));
    for (int y = std::max(0, std::min(ay, by)); y <= last; ++y)
      screen.video.invertBits(static_cast<uint16_t>(y * kBytesPerRow + ax / 8), bit);
  } else {
    if (ay < 0 || ay >= rows) return;
    const int last = std::min(std::max(ax, bx), kScreenWidth - 1);
    for (int x = std::max(0, std::min(ax, bx)); x <= last;) {
      const int byteEnd = std::min(last, x | 7);  // the last pixel of this byte in the segment
      const auto bits = static_cast<uint8_t>((0xFFu >> (x % 8)) & (0xFFu << (7 - byteEnd % 8)));
      screen.video.invertBits(static_cast<uint16_t>(ay * kBytesPerRow + x / 8), bits);
      x = byteEnd + 1;
    }
  }
}

void invertPixel(Screen& screen, int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= screen.pageRows()) return;
  const PixelAddress at = pixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
  setBitMask(screen.video, static_cast<uint8_t>(0x80u >> at.bitIndex));
  (void)screen.video.read(at.byteOffset);
  screen.video.write(at.byteOffset, 0xFF);
}

}  // namespace projector
