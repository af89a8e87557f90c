#include "display/text_band.h"

#include <span>

#include "display/font_glyphs.h"
#include "display/pixel.h"
#include "display/registers.h"

namespace projector {
namespace {

constexpr uint16_t kBandBytes = static_cast<uint16_t>(BandSave::kBytesPerPlaneRow);
constexpr uint16_t kFrameRight = 318;  // the frame stops one pixel short of the band's edge
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kPlanes = 4;
constexpr uint8_t kAllPlanes = 0x0F;

// The band rows as far as they lie on the screen and in the save area.
uint16_t bandRows(const Screen& screen) {
  const auto screenRows = static_cast<uint16_t>(screen.pageRows());
  uint16_t rows = screen.messageBandHeight;
  if (rows > BandSave::kMaxRows) rows = static_cast<uint16_t>(BandSave::kMaxRows);
  if (screen.messageBandTop >= screenRows) return 0;
  if (rows > screenRows - screen.messageBandTop)
    rows = static_cast<uint16_t>(screenRows - screen.messageBandTop);
  return rows;
}

uint16_t rowOffset(uint16_t y) {
  return static_cast<uint16_t>(y * kBytesPerRow);
}

// Visits the band row by row and plane by plane, in the order the save area keeps them, with
// the screen offset of the row and the save area's bytes for it.
template <typename Visit>
void forEachBandPlaneRow(Screen& screen, Visit visit) {
  useBandGeometry(screen);
  const uint16_t rows = bandRows(screen);
  std::span<uint8_t> saved(screen.bandSave.bytes);
  for (uint16_t row = 0; row < rows; ++row) {
    const uint16_t start = rowOffset(static_cast<uint16_t>(screen.messageBandTop + row));
    for (uint8_t plane = 0; plane < kPlanes; ++plane) {
      visit(plane, start, saved.first(kBandBytes));
      saved = saved.subspan(kBandBytes);
    }
  }
}

std::span<const uint8_t> glyphRows(DisplayKind kind, uint8_t character) {
  if (kind == DisplayKind::Vga) return kBandFont16[character];
  return kBandFont14[character];
}

}  // namespace

void useBandGeometry(Screen& screen) {
  const BandGeometry band = bandGeometry(screen.kind);
  screen.messageBandTop = band.top;
  screen.messageBandHeight = band.height;
}

// Column at which a text of n characters starts so that it centres on column 20, the middle
// of the band's 40 columns.
uint8_t centredBandColumn(std::size_t length) {
  const std::size_t last = length == 0 ? 0 : length - 1;
  return last >= kBandBytes ? 0 : static_cast<uint8_t>((kBandBytes - last) / 2);
}

void drawBandFrame(Screen& screen) {
  const uint16_t top = screen.messageBandTop;
  const auto bottom = static_cast<uint16_t>(top + screen.messageBandHeight - 1);
  for (uint16_t x = 0; x <= kFrameRight; ++x) plotPixel(screen, x, top, kTextColour);
  for (uint16_t y = top; y <= bottom; ++y) plotPixel(screen, kFrameRight, y, kTextColour);
  for (uint16_t x = kFrameRight + 1; x-- > 0;) plotPixel(screen, x, bottom, kTextColour);
  for (auto y = static_cast<uint16_t>(bottom + 1); y-- > top;) plotPixel(screen, 0, y, kTextColour);
}

void saveBand(Screen& screen) {
  forEachBandPlaneRow(screen, [&screen](uint8_t plane, uint16_t start, std::span<uint8_t> saved) {
    selectReadPlane(screen.video, plane);
    for (uint16_t i = 0; i < kBandBytes; ++i)
      saved[i] = screen.video.read(static_cast<uint16_t>(start + i));
  });
  selectReadPlane(screen.video, 0);
}

void clearBand(Screen& screen) {
  useBandGeometry(screen);
  const uint16_t rows = bandRows(screen);
  setWritePlanes(screen.video, kAllPlanes);
  for (uint16_t row = 0; row < rows; ++row) {
    const uint16_t start = rowOffset(static_cast<uint16_t>(screen.messageBandTop + row));
    for (uint16_t i = 0; i < kBandBytes; ++i)
      screen.video.write(static_cast<uint16_t>(start + i), 0x00);
  }
}

void restoreBand(Screen& screen) {
  forEachBandPlaneRow(screen, [&screen](uint8_t plane, uint16_t start, std::span<uint8_t> saved) {
    setWritePlanes(screen.video, planeMaskOf(plane));
    for (uint16_t i = 0; i < kBandBytes; ++i)
      screen.video.write(static_cast<uint16_t>(start + i), saved[i]);
  });
  setWritePlanes(screen.video, kAllPlanes);
}

void writeText(Screen& screen, std::string_view text) {
  for (const char c : text) {
    const auto character = static_cast<uint8_t>(c);
    if (character == 0 || character == kCarriageReturn) break;
    writeCharacter(screen, character);
  }
}

void writeCharacter(Screen& screen, uint8_t character) {
  const BandGeometry band = bandGeometry(screen.kind);
  const std::span<const uint8_t> glyph = glyphRows(screen.kind, character);
  const auto screenRows = static_cast<uint32_t>(screen.pageRows());
  const uint32_t top = static_cast<uint32_t>(screen.cursor.row) * band.cellRows;
  if (screen.cursor.column < kBytesPerRow) {
    for (uint32_t r = 0; r < band.cellRows && top + r < screenRows; ++r) {
      const auto offset = static_cast<uint16_t>((top + r) * kBytesPerRow + screen.cursor.column);
      // Foreground planes take the glyph, the others are cleared: colour 1 on 0.
      setWritePlanes(screen.video, kTextColour);
      screen.video.write(offset, glyph[r]);
      setWritePlanes(screen.video, static_cast<uint8_t>(~kTextColour & kAllPlanes));
      screen.video.write(offset, 0x00);
    }
    setWritePlanes(screen.video, kAllPlanes);
  }
  // Nothing wraps: past the last column the cursor stays where it is.
  if (screen.cursor.column < 0xFF)
    screen.cursor.column = static_cast<uint8_t>(screen.cursor.column + 1);
}

}  // namespace projector
