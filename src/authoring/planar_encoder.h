#pragma once
// Coding one bit plane of a picture into planar row codes, choosing for every stretch of rows
// the code that makes the smallest chunk.

#include <cstdint>
#include <span>
#include <vector>

namespace projector::authoring {

// The row codes of `rows` (height rows of widthBytes bytes, packed), without the chunk header.
// widthBytes 1..255, height 0..255.
std::vector<uint8_t> encodePlaneRows(std::span<const uint8_t> rows, uint16_t widthBytes,
                                     uint16_t height);

// A whole plane chunk: its length word, the plane number, a zero byte, then the row codes.
std::vector<uint8_t> encodePlaneChunk(std::span<const uint8_t> rows, uint16_t widthBytes,
                                      uint16_t height, uint8_t planeNumber);

// One row in the escaped form: the escape byte that makes it shortest and the tokens.
struct EscapedRow {
  uint8_t escape = 0;
  std::vector<uint8_t> tokens;
};
EscapedRow encodeEscapedRow(std::span<const uint8_t> row);

}  // namespace projector::authoring
