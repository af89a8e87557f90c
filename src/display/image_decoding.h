#pragma once
// Turning image records into planes: planar row codes into ScreenBuffer areas, with the row
// shift of the object's position, and direct pictures painted into the visible page.
// Decoding trusts nothing: it stops at the last safe byte of damaged data.

#include <cstdint>
#include <span>

#include "display/screen.h"
#include "sequence/sequence_header.h"

namespace projector {

// Finds record imageIndex; sets currentImageRecord and directImage. False when there is none.
bool findImageRecord(SequenceHeader h);
// findImageRecord, then the record's mask index, width, height, plane size and first chunk.
bool readImageHeader(SequenceHeader h);
void decodeImagePlanes(ScreenBuffer& buffer, SequenceHeader h);
void decodeMaskPlanes(ScreenBuffer& buffer, SequenceHeader h);
// Decodes one plane's row codes from decodeInPtr into `plane` of the ScreenBuffer from
// decodeOutPtr, stopping at `inputEnd` (exclusive) of the bank.
void decodePlaneRows(ScreenBuffer& buffer, SequenceHeader h, int plane, uint32_t inputEnd);
// Shifts one row of bytes by n bits: n > 0 to the right, n < 0 to the left.
void shiftRowBits(std::span<uint8_t> row, int n);
void drawDirectImage(Screen& screen, SequenceHeader h);

}  // namespace projector
