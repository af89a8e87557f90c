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

// Renders one window of buffers starting at buffer `first`, the host clock running `skewMicros`
// behind the sound card in total by the window's end, one render `lateMicros` late.
void renderWindow(AudioClock& clock, uint64_t first, int64_t skewMicros, int64_t lateMicros) {
  for (int i = 0; i < AudioClock::kRendersPerWindow; ++i) {
    const uint64_t buffer = first + static_cast<uint64_t>(i);
    const auto onTime = static_cast<int64_t>(buffer * 10000) - skewMicros;
    clock.observe(buffer * kBuffer, static_cast<uint64_t>(onTime + (i == 5 ? lateMicros : 0)));
  }
}

TEST(AudioClock, LateRendersKeepTheRelationAndDriftRestartsIt) {
  AudioClock clock(kRate, kBuffer);
  clock.observe(0, 0);
  const int64_t start = clock.offsetMicros();
  // The audio thread ran 40 ms late once: the stream must not jump for it.
  renderWindow(clock, 1, 0, 40000);
  EXPECT_EQ(clock.offsetMicros(), start);
  // A drift of 10 ms is still within the slack.
  renderWindow(clock, 1 + AudioClock::kRendersPerWindow, 10000, 0);
  EXPECT_EQ(clock.offsetMicros(), start);
  // 20 ms: the relation starts anew, at what the on-time renders show.
  renderWindow(clock, 1 + 2 * AudioClock::kRendersPerWindow, 20000, 0);
  EXPECT_EQ(clock.offsetMicros(), start + 20000);
}

TEST(AudioClock, EarlyEventsClampToTheStreamStart) {
  AudioClock clock(kRate, kBuffer);
  clock.observe(0, 5000000);
  EXPECT_EQ(clock.streamMicros(0), 0u);
}

}  // namespace
}  // namespace projector
