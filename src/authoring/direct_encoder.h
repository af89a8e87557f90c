#pragma once
// Coding a direct picture: its row stream of skips and four-plane spans, with the repeat codes
// wherever rows repeat.

#include <cstdint>
#include <span>
#include <vector>

#include "authoring/indexed_picture.h"

namespace projector::authoring {

// The plane codes of one plane's bytes of a span, as short as they come.
std::vector<uint8_t> encodeSpanPlane(std::span<const uint8_t> bytes);

// The row stream of a direct picture (without the record header). A byte whose eight pixels
// are all IndexedPicture::kKeepPixel is skipped (the screen keeps it); a keep pixel in a byte
// that is drawn is drawn as colour 0.
std::vector<uint8_t> encodeDirectRows(const IndexedPicture& picture);

}  // namespace projector::authoring
