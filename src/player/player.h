#pragma once
// The frame player: plays firstFrame..lastFrame of the current bank.

#include <cstdint>

namespace projector {

struct Projector;

void playSequence(Projector& p);
// The tempo rule for the delay byte of a picture frame.
uint8_t tempoDelay(uint8_t delay, uint8_t tempo);
void initialClipWindow(Projector& p);
void parseFrameEntry(Projector& p);
void playFrame(Projector& p);
bool placeObject(Projector& p);
void saveRegion(Projector& p);

}  // namespace projector
