#pragma once
// The sequence information overlay: the file name and the current frame in the band.

#include <cstdint>

#include "display/screen.h"
#include "host/keyboard.h"
#include "interaction/interaction_state.h"

namespace projector {

// The file name and current frame in the message band, until a key is waiting.
void showSequenceOverlay(Screen& screen, const FileNameBuffer& fileName, uint16_t currentFrame,
                         Keyboard& keyboard);
// Writes a value in decimal at (row, column); returns the column after its last digit.
uint8_t writeNumber(Screen& screen, uint16_t value, uint8_t row, uint8_t column);

}  // namespace projector
