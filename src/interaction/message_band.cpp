#include "interaction/message_band.h"

#include <span>

#include "display/pixel.h"
#include "display/registers.h"
#include "interaction/font_glyphs.h"
#include "interaction/key_rules.h"
#include "startup/exit.h"
#include "startup/projector.h"

namespace projector {
namespace {

constexpr uint16_t kBandBytes = static_cast<uint16_t>(BandSave::kBytesPerPlaneRow);
constexpr uint16_t kFrameRight = 318;       // the frame stops one pixel short of the band's edge
constexpr std::size_t kFileNameField = 17;  // text 1 takes the name from its 18th character
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kPlanes = 4;
constexpr uint8_t kAllPlanes = 0x0F;

// The band rows as far as they lie on the screen and in the save area.
uint16_t bandRows(const Projector& p) {
  const auto screenRows = static_cast<uint16_t>(visibleRows(p.screen.kind));
  uint16_t rows = p.screen.messageBandHeight;
  if (rows > BandSave::kMaxRows) rows = static_cast<uint16_t>(BandSave::kMaxRows);
  if (p.screen.messageBandTop >= screenRows) return 0;
  if (rows > screenRows - p.screen.messageBandTop)
    rows = static_cast<uint16_t>(screenRows - p.screen.messageBandTop);
  return rows;
}

void useBandGeometry(Projector& p) {
  const BandGeometry band = bandGeometry(p.screen.kind);
  p.screen.messageBandTop = band.top;
  p.screen.messageBandHeight = band.height;
}

uint16_t rowOffset(uint16_t y) {
  return static_cast<uint16_t>(y * kBytesPerRow);
}

// Visits the band row by row and plane by plane, in the order the save area keeps them, with
// the screen offset of the row and the save area's bytes for it.
template <typename Visit>
void forEachBandPlaneRow(Projector& p, Visit visit) {
  useBandGeometry(p);
  const uint16_t rows = bandRows(p);
  std::span<uint8_t> saved(p.screen.bandSave.bytes);
  for (uint16_t row = 0; row < rows; ++row) {
    const uint16_t start = rowOffset(static_cast<uint16_t>(p.screen.messageBandTop + row));
    for (uint8_t plane = 0; plane < kPlanes; ++plane) {
      visit(plane, start, saved.first(kBandBytes));
      saved = saved.subspan(kBandBytes);
    }
  }
}

void drawFrame(Projector& p) {
  const uint16_t top = p.screen.messageBandTop;
  const auto bottom = static_cast<uint16_t>(top + p.screen.messageBandHeight - 1);
  for (uint16_t x = 0; x <= kFrameRight; ++x) plotPixel(p.screen, x, top, kTextColour);
  for (uint16_t y = top; y <= bottom; ++y) plotPixel(p.screen, kFrameRight, y, kTextColour);
  for (uint16_t x = kFrameRight + 1; x-- > 0;) plotPixel(p.screen, x, bottom, kTextColour);
  for (auto y = static_cast<uint16_t>(bottom + 1); y-- > top;)
    plotPixel(p.screen, 0, y, kTextColour);
}

// Column at which a text of n characters starts so that it centres on column 20, the middle
// of the band's 40 columns.
uint8_t centredColumn(std::size_t length) {
  const std::size_t last = length == 0 ? 0 : length - 1;
  return last >= kBandBytes ? 0 : static_cast<uint8_t>((kBandBytes - last) / 2);
}

std::span<const uint8_t> glyphRows(DisplayKind kind, uint8_t character) {
  if (kind == DisplayKind::Vga) return kBandFont16[character];
  return kBandFont14[character];
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string shown(text.substr(0, text.find_first_of(std::string_view("\0\r", 2))));
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

std::string messageText(Projector& p, uint16_t number) {
  if (number >= MessageTable::kCount) return ownMessageText(number);
  std::string& text = p.messages.texts[number];
  if (number == message::kFileNotFound) {
    // The name replaces the text's tail, its zero byte ending the text.
    text.resize(kFileNameField, ' ');
    text += p.fileName.text();
  }
  return text;
}

void reportError(Projector& p, uint16_t number) {
  showMessage(p, number);
  exitProjector(p);
}

void showMessage(Projector& p, uint16_t number) {
  p.stats.message = number;
  useBandGeometry(p);
  const TextCursor remembered = p.screen.cursor;
  saveBand(p);
  clearBand(p);
  drawFrame(p);
  const std::string text = messageText(p, number);
  p.screen.cursor = {kMessageTextRow, centredColumn(text.size())};
  writeText(p, text);
  p.stats.messageText = shownText(text);
  p.host.machine->note(p.stats.messageText);

  const KeyPress key = p.host.keyboard->readKey();
  if (!p.messageReturns || key.scan == scan::kEscape) exitProjector(p);
  restoreBand(p);
  p.screen.cursor = remembered;
}

void saveBand(Projector& p) {
  forEachBandPlaneRow(p, [&p](uint8_t plane, uint16_t start, std::span<uint8_t> saved) {
    selectReadPlane(p.screen.video, plane);
    for (uint16_t i = 0; i < kBandBytes; ++i)
      saved[i] = p.screen.video.read(static_cast<uint16_t>(start + i));
  });
  selectReadPlane(p.screen.video, 0);
}

void clearBand(Projector& p) {
  useBandGeometry(p);
  const uint16_t rows = bandRows(p);
  setWritePlanes(p.screen.video, kAllPlanes);
  for (uint16_t row = 0; row < rows; ++row) {
    const uint16_t start = rowOffset(static_cast<uint16_t>(p.screen.messageBandTop + row));
    for (uint16_t i = 0; i < kBandBytes; ++i)
      p.screen.video.write(static_cast<uint16_t>(start + i), 0x00);
  }
}

void restoreBand(Projector& p) {
  forEachBandPlaneRow(p, [&p](uint8_t plane, uint16_t start, std::span<uint8_t> saved) {
    setWritePlanes(p.screen.video, planeMaskOf(plane));
    for (uint16_t i = 0; i < kBandBytes; ++i)
      p.screen.video.write(static_cast<uint16_t>(start + i), saved[i]);
  });
  setWritePlanes(p.screen.video, kAllPlanes);
}

void writeText(Projector& p, std::string_view text) {
  for (const char c : text) {
    const auto character = static_cast<uint8_t>(c);
    if (character == 0 || character == kCarriageReturn) break;
    writeCharacter(p, character);
  }
}

void writeCharacter(Projector& p, uint8_t character) {
  const BandGeometry band = bandGeometry(p.screen.kind);
  const std::span<const uint8_t> glyph = glyphRows(p.screen.kind, character);
  const auto screenRows = static_cast<uint32_t>(visibleRows(p.screen.kind));
  const uint32_t top = static_cast<uint32_t>(p.screen.cursor.row) * band.cellRows;
  if (p.screen.cursor.column < kBytesPerRow) {
    for (uint32_t r = 0; r < band.cellRows && top + r < screenRows; ++r) {
      const auto offset = static_cast<uint16_t>((top + r) * kBytesPerRow + p.screen.cursor.column);
      // Foreground planes take the glyph, the others are cleared: colour 1 on 0.
      setWritePlanes(p.screen.video, kTextColour);
      p.screen.video.write(offset, glyph[r]);
      setWritePlanes(p.screen.video, static_cast<uint8_t>(~kTextColour & kAllPlanes));
      p.screen.video.write(offset, 0x00);
    }
    setWritePlanes(p.screen.video, kAllPlanes);
  }
  // Nothing wraps: past the last column the cursor stays where it is.
  if (p.screen.cursor.column < 0xFF)
    p.screen.cursor.column = static_cast<uint8_t>(p.screen.cursor.column + 1);
}

}  // namespace projector
