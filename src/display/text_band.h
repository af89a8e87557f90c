#pragma once
// The text band of the screen: the framed strip of pixel rows around text row 12 that messages
// and the overlay write into, saved before and restored after, and character cells written at
// the screen's text cursor.

#include <cstdint>
#include <string_view>

#include "display/screen.h"

namespace projector {

inline constexpr uint8_t kTextColour = 1;

// Sets the band's top and height from the display kind.
void useBandGeometry(Screen& screen);
// The column at which a text of `length` characters starts so that it centres on the band.
uint8_t centredBandColumn(std::size_t length);
void drawBandFrame(Screen& screen);
void saveBand(Screen& screen);
void clearBand(Screen& screen);
void restoreBand(Screen& screen);
// Writes characters at the text cursor in colour 1 on 0, up to a zero byte or carriage return.
void writeText(Screen& screen, std::string_view text);
// One character cell at the text cursor; the cursor moves one column right.
void writeCharacter(Screen& screen, uint8_t character);

}  // namespace projector
