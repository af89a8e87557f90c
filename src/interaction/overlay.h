#pragma once
#include <cstdint>

namespace projector {

struct Projector;

// The file name and current frame in the message band, until a key is waiting.
void showSequenceOverlay(Projector& p);
// Writes a value in decimal at (row, column); returns the column after its last digit.
uint8_t writeNumber(Projector& p, uint16_t value, uint8_t row, uint8_t column);

}  // namespace projector
