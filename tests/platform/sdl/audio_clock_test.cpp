#include "platform/sdl/audio_clock.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 480;  // 10 ms

TEST(AudioClock, EventsAreHeardALeadBehindTheirTimeStamp) {
  AudioClock clock(kRate, kBuffer);
  EXPECT_FALSE(clock.anchored());
  clock.observe(0, 1000000);  // the first render, one second into the run
  ASSERT_TRUE(clock.anchored());
  // The samples rendered now are heard 10 ms from now; an event stamped now lands 30 ms on.
  const uint64_t heardAt = 10000 + (clock.streamMicros(1000000) - 0);
  EXPECT_EQ(heardAt - 10000, static_cast<uint64_t>(AudioClock::kLeadMicros - 10000));
  EXPECT_EQ(static_cast<int64_t>(clock.streamMicros(1000000)) + 10000, AudioClock::kLeadMicros);
  EXPECT_LT(AudioClock::kLeadMicros, 50000);
}

TEST(AudioClock, SmallJitterKeepsTheRelationAndDriftRestartsIt) {
  AudioClock clock(kRate, kBuffer);
  clock.observe(0, 0);
  const int64_t start = clock.offsetMicros();
  // A render 4 ms late: the relation holds, so the stream does not jump.
  clock.observe(48000, 1004000);
  EXPECT_EQ(clock.offsetMicros(), start);
  // The sound card has run 20 ms slow over a long show: start the relation anew.
  clock.observe(48000 * 100, 100020000);
  EXPECT_EQ(clock.offsetMicros(), start - 20000);
}

TEST(AudioClock, EarlyEventsClampToTheStreamStart) {
  AudioClock clock(kRate, kBuffer);
  clock.observe(0, 5000000);
  EXPECT_EQ(clock.streamMicros(0), 0u);
}

}  // namespace
}  // namespace projector
