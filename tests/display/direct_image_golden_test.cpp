// Golden pages of direct pictures made by the builder and drawn over each other.

#include <gtest/gtest.h>

#include "authoring/sequence_builder.h"
#include "display/image_decoding.h"
#include "display/palette.h"
#include "support/golden.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using authoring::IndexedPicture;

void loadAndDraw(Projector& p, const std::vector<uint8_t>& file, uint16_t record, uint16_t x,
                 uint16_t y) {
  Bank& bank = p.image.current();
  std::copy(file.begin(), file.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(file.size()));
  SequenceHeader h = p.header();
  h.setImageIndex(record);
  ASSERT_TRUE(readImageHeader(p.header()));
  h.setImageX(x);
  h.setImageY(y);
  drawDirectImage(p.screen, p.header());
}

// A background of colour bands and a diagonal, then a framed window on top of it whose
// middle keeps the background, drawn off the origin.
TEST(DirectImageGolden, BandsUnderAFramedWindow) {
  testing::TestProjector t;
  setStartPalette(t.p().screen);
  IndexedPicture background(80, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      background.set(x, y, static_cast<uint8_t>(std::abs(x - y) < 6 ? 1 : (y / 30) % 16));
  IndexedPicture window(20, 120, 7);
  for (int y = 8; y < 112; ++y)
    for (int x = 16; x < 144; ++x) window.set(x, y, IndexedPicture::kKeepPixel);
  for (int x = 0; x < 160; ++x) window.set(x, 60, 4);

  authoring::SequenceBuilder b;
  const uint16_t backgroundRecord = b.addDirectPicture(background);
  const uint16_t windowRecord = b.addDirectPicture(window);
  const auto file = b.build();
  loadAndDraw(t.p(), file, backgroundRecord, 0, 0);
  loadAndDraw(t.p(), file, windowRecord, 240, 100);
  EXPECT_TRUE(testing::matchesGolden("direct-bands-under-window", t.p().screen.video,
                                     DisplayKind::Vga, "640x480:87883893c0665e2a"));
}

}  // namespace
}  // namespace projector
