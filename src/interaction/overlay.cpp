/*
 * Shows a file name and a frame number in the message band until a key arrives, then puts the band
 * back. showSequenceOverlay borrows the band between saveBand and restoreBand and leaves the
 * decimal conversion to writeNumber.
 */
#include "interaction/overlay.h"

#include <array>

#include "display/text_band.h"

namespace projector {
namespace {

constexpr uint8_t kOverlayRow = 12;
constexpr uint8_t kNameColumn = 9;
constexpr uint8_t kFrameColumn = 26;
constexpr std::size_t kNumberTextLength = 6;  // room for the five digits of 65,535
constexpr uint16_t kDecimalBase = 10;

}  // namespace

void showSequenceOverlay(Screen& screen, const FileNameBuffer& fileName, uint16_t currentFrame,
                         Keyboard& keyboard) {
  // Saving has to precede clearing, or restoreBand would bring back a blank band.
  saveBand(screen);
  clearBand(screen);
  screen.cursor = TextCursor{kOverlayRow, kNameColumn};
  writeText(screen, fileName.text(FileNameBuffer::kStem));
  (void)writeNumber(screen, currentFrame, kOverlayRow, kFrameColumn);
  // The key that closes the overlay stays waiting for whoever reads keys next.
  keyboard.waitForKey();
  restoreBand(screen);
}

uint8_t writeNumber(Screen& screen, uint16_t value, uint8_t row, uint8_t column) {
  std::array<uint8_t, kNumberTextLength> digits{};
  digits.fill(' ');
  std::size_t count = 0;
  // Digits come out lowest first, so they fill the array from its right end: 407 takes indexes 3
  // to 5. Testing at the end gives 0 its one digit.
  do {
    digits[kNumberTextLength - 1 - count] = static_cast<uint8_t>('0' + value % kDecimalBase);
    value = static_cast<uint16_t>(value / kDecimalBase);
    ++count;
  } while (value != 0);
  for (std::size_t i = kNumberTextLength - count; i < kNumberTextLength; ++i) {
    screen.cursor = TextCursor{row, column};
    writeCharacter(screen, digits[i]);
    column = static_cast<uint8_t>(column + 1);
  }
  return column;
}

}  // namespace projector
