/*
 * Cuts a picture first to the screen, then to the clip window, and works out the object's size and
 * crop amounts from what remains. Negative positions arrive as wrapped 16-bit values and are told
 * apart by range tests. The edges are derived between the two cuts, because the window cut moves
 * edges and the final size comes from them.
 */
#include "player/placement.h"

#include "display/drawing.h"
#include "display/planar_display.h"

namespace projector {
namespace {

constexpr auto kScreenWidthPixels = static_cast<uint16_t>(kScreenWidth);
constexpr uint16_t kPixelsPerByte = PlanarDisplay::kPixelsPerByte;
// Of a picture that starts left of or above the screen, a visible width (in bytes) or height
// of this or more means the difference went below zero: nothing of it shows.
constexpr uint16_t kByteFieldLimit = 256;

}  // namespace

bool placePicture(const PictureRect& picture, const ClipWindow& clip, const ScreenRows& rows,
                  ObjectRect& o) {
  const uint16_t imageX = picture.x;
  const uint16_t imageY = picture.y;
  const uint16_t imageWidth = picture.widthBytes;
  const uint8_t imageHeight = picture.height;
  o.cropped = 0;
  o.left = imageX;
  o.top = imageY;
  o.widthBytes = imageWidth;
  o.height = imageHeight;

  // A start of -16 arrives as 0xFFF0, which makes room larger than the screen, so that case falls
  // to the second branch.
  const auto room = static_cast<uint16_t>((kScreenWidthPixels - imageX) & 0xFFFF);
  if (room / kPixelsPerByte < imageWidth) {
    o.widthBytes = static_cast<uint16_t>(room / kPixelsPerByte);
    o.cropped = 1;
  } else if (imageX >= kScreenWidthPixels) {
    const auto leftOfScreen = static_cast<uint16_t>(-imageX);
    // At 8 pixels to a byte, a 10-byte picture starting at -16 keeps 10 - 2 = 8 bytes.
    const auto visible = static_cast<uint16_t>(imageWidth - leftOfScreen / kPixelsPerByte);
    if (visible == 0 || visible >= kByteFieldLimit) return false;
    o.widthBytes = visible;
    o.left = 0;
    o.cropped = 1;
  }

  if (imageY >= rows.bottom) {
    const auto lastRowEnd = static_cast<uint16_t>(imageY + imageHeight);
    // A start of -10 with height 30 wraps to a row end of 20 and keeps 20 rows; an end of 1 or
    // less counts as hidden.
    if (lastRowEnd >= kByteFieldLimit || lastRowEnd <= 1) return false;
    o.height = static_cast<uint8_t>(imageHeight - static_cast<uint16_t>(-imageY));
    o.top = 0;
    o.cropped = 1;
  } else if (imageY + imageHeight >= rows.heightPlus1) {
    o.height = static_cast<uint8_t>(rows.height - imageY);
    o.cropped = 1;
  }

  o.right = rightEdgeOf(o.left, o.widthBytes);
  o.bottom = bottomEdgeOf(o.top, o.height);

  if (o.left >= clip.right || o.right < clip.left || o.top >= clip.bottom || o.bottom <= clip.top)
    return false;

  if (clip.left > o.left) {
    o.left = clip.left;
    o.cropped = 1;
  }
  if (clip.right < o.right) {
    o.right = clip.right;
    o.cropped = 1;
  }
  if (clip.top > o.top) {
    o.top = clip.top;
    o.cropped = 1;
  }
  if (clip.bottom < o.bottom) {
    o.bottom = static_cast<uint16_t>(clip.bottom - 1);
    o.cropped = 1;
  }

  // Both edges are inclusive, hence the 1 added: left 16 and right 95 give 80 pixels.
  o.widthBytes = static_cast<uint16_t>((o.right - o.left + 1) / kPixelsPerByte);
  o.height = static_cast<uint8_t>(o.bottom - o.top + 1);
  o.cropRows = static_cast<uint16_t>(o.top - imageY);
  // The inner cast undoes the wrap before dividing: 0 - 0xFFF0 becomes 16 pixels, not a negative
  // number.
  o.cropBytes = static_cast<uint16_t>(static_cast<uint16_t>(o.left - imageX) / kPixelsPerByte);
  return true;
}

}  // namespace projector
