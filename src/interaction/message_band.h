#pragma once
// Numbered messages in the framed band of the graphics screen, and the band itself.

#include <cstdint>
#include <string_view>

namespace projector {

struct Projector;

// Shows the message, waits for a key and ends the program. Does not return.
[[noreturn]] void reportError(Projector& p, uint16_t number);
// Shows the message and waits for a key; returns only while messageReturns is set and the
// key is not Escape.
void showMessage(Projector& p, uint16_t number);
void saveBand(Projector& p);
void clearBand(Projector& p);
void restoreBand(Projector& p);
// Writes characters at the text cursor in colour 1 on 0, up to a zero byte or carriage return.
void writeText(Projector& p, std::string_view text);
// One character cell at the text cursor; the cursor moves one column right.
void writeCharacter(Projector& p, uint8_t character);

}  // namespace projector
