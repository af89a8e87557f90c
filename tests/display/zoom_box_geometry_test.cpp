/*
 * Checks zoom box arithmetic against fixed numbers: the sixteen values between two coordinates and
 * the 32 bracket points of a rectangle. The path helper turns a result into a vector for
 * comparison. Rounding, point order and 16-bit wrapping are all part of what must stay the same.
 */
#include "display/zoom_box_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace projector {
namespace {

std::vector<uint16_t> path(uint16_t start, uint16_t end) {
  const ZoomPath p = interpolateZoom(start, end);
  return {p.begin(), p.end()};
}

TEST(ZoomInterpolation, FollowsTheCarryRule) {
  EXPECT_EQ(path(10, 40), (std::vector<uint16_t>{10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34,
                                                 36, 38, 40}));
  // Ten does not divide evenly over 15 steps, so the value moves on every second step and stops at
  // 32, two short.
  EXPECT_EQ(path(40, 30), (std::vector<uint16_t>{40, 39, 39, 38, 38, 37, 37, 36, 36, 35, 35, 34, 34,
                                                 33, 33, 32}));
  EXPECT_EQ(path(30, 40), (std::vector<uint16_t>{30, 31, 31, 32, 32, 33, 33, 34, 34, 35, 35, 36, 36,
                                                 37, 37, 38}));
  // The remainder's carries can carry the path past its end.
  EXPECT_EQ(path(0, 1).back(), 3);
  EXPECT_EQ(path(7, 7), std::vector<uint16_t>(16, 7));
}

TEST(ZoomInterpolation, WrapsIn16BitsBelowZero) {
  const ZoomPath p = interpolateZoom(1, 0);  // overshoots below 0
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[15], 0xFFFE);
}

TEST(BracketPoints, OfARectangle) {
  // a = 100, b = 199, c = 50, d = 89: qx = 99 / 4 = 24, qy = 39 / 4 = 9.
  const BracketPoints p = bracketPoints({100, 199, 50, 89});
  // Sixteen points run clockwise round the border and close at its corner; sixteen more do so one
  // pixel inside.
  const BracketPoints expected{{
      {101, 50}, {124, 50}, {175, 50}, {199, 50}, {199, 51}, {199, 59}, {199, 80}, {199, 89},
      {198, 89}, {175, 89}, {124, 89}, {100, 89}, {100, 88}, {100, 80}, {100, 59}, {100, 50},
      {102, 51}, {124, 51}, {175, 51}, {198, 51}, {198, 52}, {198, 59}, {198, 80}, {198, 88},
      {197, 88}, {175, 88}, {124, 88}, {101, 88}, {101, 87}, {101, 80}, {101, 59}, {101, 51},
  }};
  EXPECT_EQ(p, expected);
}

TEST(BracketPoints, OfAnInvertedRectangleUseTheUnsignedShift) {
  // right < left: the difference wraps, so the quarter is large and points leave the page.
  const BracketPoints p = bracketPoints({10, 6, 0, 0});
  // 6 - 10 wraps to 0xFFFC, a quarter is 0x3FFF, so x is 16393; a signed shift would give 9.
  EXPECT_EQ(p[1].x, static_cast<uint16_t>(10 + (0xFFFC >> 2)));
  EXPECT_EQ(p[12].y, 0xFFFF);
}

}  // namespace
}  // namespace projector
