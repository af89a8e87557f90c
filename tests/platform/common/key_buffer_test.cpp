/*
 * Fills a KeyBuffer past its limit, empties it and uses it again.
 */
#include "platform/common/key_buffer.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

TEST(KeyBuffer, KeepsFifteenKeysInOrderAndLosesTheRest) {
  KeyBuffer buffer;
  // The sixteenth push must return false and leave the first fifteen keys untouched.
  for (uint8_t k = 1; k <= 16; ++k) EXPECT_EQ(buffer.push({k, 0}), k <= 15);
  EXPECT_EQ(buffer.size(), 15u);
  for (uint8_t k = 1; k <= 15; ++k) {
    EXPECT_EQ(buffer.front().scan, k);
    buffer.pop();
  }
  EXPECT_TRUE(buffer.empty());
  buffer.pop();  // harmless when empty
  EXPECT_TRUE(buffer.push({0x2E, 0x03}));
  EXPECT_EQ(buffer.front(), (KeyPress{0x2E, 0x03}));
  buffer.push({0x1E, 0x61});
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
  // A pair of two zeros is a real key, Ctrl-Break, and must count as one.
  EXPECT_TRUE(buffer.push({0x00, 0x00}));
  EXPECT_EQ(buffer.size(), 1u);
}

}  // namespace
}  // namespace projector
