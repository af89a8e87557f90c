// A play with known delays and pauses ends at the virtual time the pacing rules give,
// computed here from the rules themselves.

#include <gtest/gtest.h>

#include "host/clock.h"
#include "player/player.h"
#include "sequence/mini_sequence.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::clipEntry;
using testing::delayEntry;
using testing::pictureEntry;

constexpr uint64_t kCalibrated = 3535;
constexpr uint64_t kLoops = 3535 / 16;

// n delay units: n * loops passes of a loop of which one BIOS tick holds 32 * calibrated.
uint64_t unitsMicros(uint64_t n) {
  return n * kLoops * 65536 * 1000000 / (32 * kCalibrated * 1193182);
}

void setUp(testing::TestProjector& t, uint16_t speedSetting) {
  Projector& p = t.p();
  // A picture whose record does not exist still paces its frame; a kind-0 entry repeats the
  // delay before it; tempo 0x90 adds 16 units after kinds 0..4; 0x21 waits nothing; the pause
  // of delay 40 is 4 steps of 9 ticks.
  testing::installSequence(
      p, {pictureEntry(0x02, 9, 0, 0, 0x50, 20), clipEntry(0, 639, 0, 479), delayEntry(0x21, 0),
          delayEntry(0x05, 40), pictureEntry(0x01, 9, 0, 0, 0x50, 0),
          pictureEntry(0x02, 9, 0, 0, 0x50, 30)});
  p.header().setTempo(0x90);
  p.pacer.delays.calibratedCount = kCalibrated;
  p.pacer.delays.frameDelayCount = kCalibrated;
  p.pacer.delays.normalSpeed = static_cast<uint16_t>(kLoops);
  p.pacer.delays.speedSetting = speedSetting;
}

TEST(PlayTiming, DelaysAndPausesEndAtTheTimeTheRulesGive) {
  testing::TestProjector t;
  setUp(t, static_cast<uint16_t>(kLoops));
  Projector& p = t.p();
  playSequence(p.player);

  // Delays that follow one another chain on their deadlines.
  const uint64_t beforePause = 2 * (unitsMicros(20) + unitsMicros(16));
  const uint64_t afterPause = microsOfBiosTick(biosTicksAt(beforePause) + 4 * 9);
  const uint64_t end =
      afterPause + unitsMicros(1) + unitsMicros(16) + unitsMicros(30) + unitsMicros(16);
  EXPECT_EQ(p.now(), end);
  ASSERT_EQ(p.stats.plays.size(), 1u);
  EXPECT_EQ(p.stats.plays[0].endMicros, end);
  EXPECT_EQ(p.pacer.delayCount, 8u);
  EXPECT_EQ(p.stats.counts.pauses, 1u);
}

TEST(PlayTiming, TheAcceleratorPlaysWithoutAnyWait) {
  testing::TestProjector t;
  setUp(t, 1);
  playSequence(t.p().player);
  EXPECT_EQ(t.p().now(), 0u);
  EXPECT_EQ(t.p().pacer.delayCount, 0u);
  EXPECT_EQ(t.p().stats.plays[0].frames, 6u);
}

}  // namespace
}  // namespace projector
