// Dissolves, zoom boxes and sound frames as the frame player reaches them.

#include <gtest/gtest.h>

#include <vector>

#include "display/transitions.h"
#include "player/player.h"
#include "sequence/clip_window_entry.h"
#include "sequence/frame_entry.h"
#include "sequence/mini_sequence.h"
#include "support/test_projector.h"
#include "timing/pacer.h"

namespace projector {
namespace {

using testing::clipEntry;
using testing::Entry;
using testing::installSequence;
using testing::pictureEntry;
using testing::pictureRecord;
using testing::Record;

constexpr uint16_t kX = 64;
constexpr uint8_t kY = 40;
constexpr uint8_t kWidthBytes = 4;
constexpr uint8_t kRows = 16;

// Diagonal stripes three pixels wide, kept within colours 0 to 15: (3, 0) and (0, 1) both have
// colour 1.
uint8_t stripes(int x, int y) {
  return static_cast<uint8_t>((x / 3 + y) % 16);
}
// Rings around (16, 8), the middle of the 32 by 16 picture. The corner (0, 0) has the squared
// distance 320, and 320 / 9 = 35, so its colour is 35 % 16 = 3.
uint8_t rings(int x, int y) {
  return static_cast<uint8_t>(((x - 16) * (x - 16) + (y - 8) * (y - 8)) / 9 % 16);
}

std::vector<uint8_t> visiblePixels(const PlanarDisplay& video) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pixels.push_back(video.pixel(x, y));
  return pixels;
}

// The delay settings must be in place before playSequence, since the waits during playback go
// through this pacer.
void play(Projector& p) {
  p.pacer.delays.frameDelayCount = 3535;
  p.pacer.delays.speedSetting = 220;
  playSequence(p.player);
}

TEST(PlayedDissolve, EndsWithTheNewPictureAndWaitsAfterEveryStep) {
  for (uint8_t kind : {frame_kind::kDissolve10, frame_kind::kDissolve8, frame_kind::kDissolve4}) {
    testing::TestProjector t;
    Projector& p = t.p();
    // The second picture lies exactly over the first, so a stripe left behind by any of the steps
    // shows up as a pixel that does not fit the rings.
    const std::vector<Record> records = {pictureRecord(kWidthBytes, kRows, stripes),
                                         pictureRecord(kWidthBytes, kRows, rings)};
    installSequence(
        p, {pictureEntry(frame_kind::kPicture, 1, kX, kY), pictureEntry(kind, 2, kX, kY, 0x50, 3)},
        records);
    play(p);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // The picture covers x 64 to 95 and y 40 to 55; the screen around it must still be colour
        // 0.
        const bool inside = x >= kX && x < kX + 8 * kWidthBytes && y >= kY && y < kY + kRows;
        ASSERT_EQ(p.screen.video.pixel(x, y), inside ? rings(x - kX, y - kY) : 0) << x << "," << y;
      }
    // Together with the one delay after the first picture this makes 11, 9 or 5 delays.
    const uint64_t steps = kind == frame_kind::kDissolve10  ? 10
                           : kind == frame_kind::kDissolve8 ? 8
                                                            : 4;
    // The player waits after the picture (kinds 0..4 only); the dissolve after each step.
    EXPECT_EQ(p.pacer.delayCount, 1 + steps) << int(kind);
    EXPECT_TRUE(p.screen.video.atRest());
  }
}

// Three clip window entries in a row make the player run the zoom box. The plain run has the same
// picture and sound without them, so equal screens mean that the effect took away all it drew.
TEST(PlayedZoomBox, LeavesTheScreenAndBringsBackTheWindowBeforeIt) {
  const std::vector<Record> records = {pictureRecord(kWidthBytes, kRows, stripes)};
  const Entry picture = pictureEntry(frame_kind::kPicture, 1, kX, kY);
  // 0xA9 0x04, low byte first, is 1193, and the PC timer's 1,193,182 Hz divided by 1193 is about
  // 1,000 Hz.
  const Entry sound = {frame_kind::kSound, 0, 0xA9, 0x04, 18, 0, 0, 0};  // 1,000 Hz, 10 ticks

  testing::TestProjector plain;
  installSequence(plain.p(), {picture, sound});
  play(plain.p());

  testing::TestProjector zoomed;
  Projector& p = zoomed.p();
  // Frames are counted from 1, so the clip entries are frames 2 to 4. If the last one were not
  // rewritten, playback would end with its window 5, 6, 7, 8 in force.
  installSequence(p, {picture, clipEntry(300, 400, 200, 300), clipEntry(0, 100, 0, 80),
                      clipEntry(5, 6, 7, 8), sound});
  play(p);
  EXPECT_EQ(visiblePixels(p.screen.video), visiblePixels(plain.p().screen.video));
  // The third entry was rewritten with the window in force before the effect, and read last.
  const ClipWindow before{0, 639, 0, 479};
  EXPECT_EQ(decodeClipWindow(*readFrameEntry(p.header(), 4)), before);
  EXPECT_EQ(clipWindowInForce(p.header()), before);
  // The sound frame after it played its tone: 10 ticks.
  ASSERT_EQ(zoomed.speaker.events().size(), 3u);
  EXPECT_EQ(zoomed.speaker.events()[2].atMicros - zoomed.speaker.events()[0].atMicros,
            microsOfBiosTick(10));
}

}  // namespace
}  // namespace projector
