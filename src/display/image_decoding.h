#pragma once
// Turning image records into planes: planar row codes into ScreenBuffer areas, with the row
// shift of the object's position, and direct pictures painted into the visible page.
// Decoding trusts nothing: it stops at the last safe byte of damaged data.

#include <cstdint>
#include <span>

namespace projector {

struct Projector;

// Finds record imageIndex; sets currentImageRecord and directImage. False when there is none.
bool findImageRecord(Projector& p);
// findImageRecord, then the record's mask index, width, height, plane size and first chunk.
bool readImageHeader(Projector& p);
void decodeImagePlanes(Projector& p);
void decodeMaskPlanes(Projector& p);
// Decodes one plane's row codes from decodeInPtr into `plane` of the ScreenBuffer from
// decodeOutPtr, stopping at `inputEnd` (exclusive) of the bank.
void decodePlaneRows(Projector& p, int plane, uint32_t inputEnd);
// Shifts one row of bytes by n bits: n > 0 to the right, n < 0 to the left.
void shiftRowBits(std::span<uint8_t> row, int n);
void drawDirectImage(Projector& p);

}  // namespace projector
