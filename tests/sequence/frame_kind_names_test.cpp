/*
 * Checks the mapping from a frame kind byte to its entry layout over sample kinds, then the
 * display names of two kinds.
 */
#include "sequence/frame_kind_names.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

TEST(FrameKindNames, LayoutsFollowTheKind) {
  const std::pair<uint8_t, FrameLayout> cases[] = {
      {0x00, FrameLayout::ClipWindow}, {0x24, FrameLayout::ClipWindow},
      {0x02, FrameLayout::Picture},    {0x05, FrameLayout::Pause},
      {0x06, FrameLayout::Palette},    {0x1F, FrameLayout::Wait},
      {0x20, FrameLayout::Sound},      {0x25, FrameLayout::Label},
      {0x21, FrameLayout::Unused},     {0x23, FrameLayout::Picture},
      {0xFF, FrameLayout::Picture},
  };
  // The cast to int makes a failure print the kind as a number instead of a character.
  for (const auto& [kind, layout] : cases) EXPECT_EQ(frameLayoutOf(kind), layout) << int(kind);
  EXPECT_EQ(frameKindName(0x03), "moving object");
  EXPECT_EQ(frameKindName(0x30), "effect step");
}

}  // namespace
}  // namespace projector
