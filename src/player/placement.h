#pragma once
// Where a picture lands: the rule that places it on the screen and in the clip window, as a
// pure function of rectangles. The player keeps its result in the header's object fields.

#include <cstdint>

#include "sequence/clip_window_entry.h"

namespace projector {

// The picture as the frame puts it: imageX, imageY, imageWidthBytes, imageHeight.
struct PictureRect {
  uint16_t x;
  uint16_t y;
  uint16_t widthBytes;
  uint8_t height;
};

// The rows of the screen as the header gives them: screenBottom, screenHeight and
// screenHeightPlus1.
struct ScreenRows {
  uint16_t bottom;
  uint16_t height;
  uint16_t heightPlus1;
};

// The object rectangle, as the header's object fields hold it: where the picture shows,
// whether it was cut, and how many rows and bytes were cut off its top and left.
struct ObjectRect {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t widthBytes = 0;
  uint8_t height = 0;
  uint16_t right = 0;
  uint16_t bottom = 0;
  uint8_t cropped = 0;
  uint16_t cropRows = 0;
  uint16_t cropBytes = 0;
  friend bool operator==(const ObjectRect&, const ObjectRect&) = default;
};

// Places the picture. `object` comes in as the fields stand and goes out as the rule leaves
// them, also when it stops early; false when nothing of the picture shows. All arithmetic is
// 16-bit as the player does it, so a picture left of or above the screen wraps as it did.
bool placePicture(const PictureRect& picture, const ClipWindow& clip, const ScreenRows& rows,
                  ObjectRect& object);

}  // namespace projector
