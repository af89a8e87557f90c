/*
 * Checks the exact speaker events, with their microsecond times, that tones, noise bursts, frame
 * sounds and the alarm give on a virtual clock. Each test sets up a fresh projector, plays a
 * sound, then compares the recorded events and the clock's new position. Because the sounds wait
 * on that clock themselves, the time that has passed shows whether a wait was skipped or made
 * twice. Patterns of several bursts are first cut into single sounds with relative times, so that
 * bursts can be compared with each other.
 */
#include "sound/speaker.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/clock.h"
#include "host/run_end.h"
#include "player/frame_sound.h"
#include "sound/noise_generator.h"
#include "support/test_projector.h"

namespace projector {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpeakerEvent and outside the unnamed one.
void PrintTo(const SpeakerEvent& e, std::ostream* os) {
  // Indexed by the numeric value of the kind, so the order must follow the enum.
  static const char* const kNames[] = {"divisor", "on", "off"};
  *os << kNames[static_cast<int>(e.kind)] << " " << e.divisor << " @" << e.atMicros;
}

namespace {

using testing::TestProjector;
using Kind = SpeakerEvent::Kind;

// Sets the sound fields that playFrameSound reads. The tests rely on writes through this local
// header reaching the projector's current frame.
void setSoundFrame(Projector& p, uint8_t kind, uint16_t arg1 = 0, uint16_t arg2 = 0) {
  SequenceHeader h = p.header();
  h.setSoundKind(kind);
  h.setSoundArg1(arg1);
  h.setSoundArg2(arg2);
}

// The sounds of an event list: each from its On (and a divisor set at the same moment just
// before it) to its Off, with times relative to the On.
std::vector<std::vector<SpeakerEvent>> soundsOf(const std::vector<SpeakerEvent>& events) {
  std::vector<std::vector<SpeakerEvent>> sounds;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind != Kind::On) continue;
    const uint64_t start = events[i].atMicros;
    std::size_t first = i;
    // Bursts and alarm beeps set the divisor before the On, tones after it. Only a divisor with
    // the same time is taken in, so the subtraction below can't go under zero.
    if (i > 0 && events[i - 1].kind == Kind::Divisor && events[i - 1].atMicros == start)
      first = i - 1;
    std::vector<SpeakerEvent> sound;
    // A sound with no Off runs to the end of the list.
    for (std::size_t j = first; j < events.size(); ++j) {
      sound.push_back({events[j].kind, events[j].divisor, events[j].atMicros - start});
      if (events[j].kind == Kind::Off) break;
    }
    sounds.push_back(sound);
  }
  return sounds;
}

TEST(ToneTicks, FromTheLengthValue) {
  // The cases fit length * 10 / 18 rounded down and held to 1..255: 18 gives 10, 100 gives 55, and
  // 461 would give 256 but stays at 255.
  const std::vector<std::pair<uint16_t, uint16_t>> cases = {
      {0, 1},   {1, 1},    {2, 1},     {3, 1},     {4, 2},
      {18, 10}, {100, 55}, {460, 255}, {461, 255}, {65535, 255}};
  for (const auto& [length, ticks] : cases) EXPECT_EQ(toneTicks(length), ticks) << length;
}

TEST(Tone, LastsItsTicksEvenWithTheAccelerator) {
  // Speed setting 1 is the accelerated case, 220 the normal one; both must give the same events.
  for (int speed : {220, 1}) {
    TestProjector t;
    Projector& p = t.p();
    p.pacer.delays.speedSetting = static_cast<uint16_t>(speed);
    t.host.sleepUntilMicros(12345);  // mid-tick: the tone still lasts its full ticks
    setSoundFrame(p, 0, 1193, 18);
    playFrameSound(p.player);
    // The ticks are counted as a duration from the start, not up to a tick boundary.
    const uint64_t end = 12345 + microsOfBiosTick(10);
    EXPECT_EQ(t.speaker.events(),
              (std::vector<SpeakerEvent>{
                  {Kind::On, 0, 12345}, {Kind::Divisor, 1193, 12345}, {Kind::Off, 0, end}}));
    EXPECT_EQ(p.now(), end);
    EXPECT_EQ(p.stats.counts.sounds, 1u);
  }
}

TEST(Tone, OffIsGivenWhenAWaitIsCutShort) {
  HeadlessSettings settings;
  // Length 460 asks for 255 ticks, so the run's limit ends the wait early. QuitRequest then leaves
  // tone(), and the speaker must still have been turned off on the way out.
  settings.maxTicks = 3;
  TestProjector t(settings);
  EXPECT_THROW(tone(t.p().host.tone, *t.p().host.clock, 500, 460), QuitRequest);
  ASSERT_FALSE(t.speaker.events().empty());
  EXPECT_EQ(t.speaker.events().back().kind, Kind::Off);
}

TEST(NoiseGenerator, FirstPitchesOfBurstA) {
  NoiseGenerator noise(5500, 7000);
  const std::vector<uint16_t> states = {0x1249, 0x3492, 0x58DB, 0x7D64, 0x81F5};
  // Each pitch is 5500 + state * 1500 / 65536, rounded down: 0x1249 is 4681, which adds 107 and
  // gives 5607. Its divisor is 1193182 / 5607, or 212.
  const std::vector<uint16_t> pitches = {5607, 5808, 6020, 6234, 6261};
  const std::vector<uint16_t> divisors = {212, 205, 198, 191, 190};
  for (std::size_t i = 0; i < states.size(); ++i) {
    const uint16_t pitch = noise.nextPitch();
    EXPECT_EQ(noise.state(), states[i]);
    EXPECT_EQ(pitch, pitches[i]);
    EXPECT_EQ(divisorOfPitch(pitch), divisors[i]);
  }
  EXPECT_EQ(divisorOfPitch(0), 0);
  // 1193182 / 18 is 66,287, too large for a 16-bit divisor; 19 would be the first pitch to fit.
  EXPECT_EQ(divisorOfPitch(18), 0);  // below the generator's lowest pitch
}

TEST(NoiseBurst, StepsAreStampedAtTheirTimesAndWaitedOnce) {
  TestProjector t;
  Projector& p = t.p();
  t.host.sleepUntilMicros(1000);
  noiseBurst(p.host.tone, *p.host.clock, 5500, 7000, 70);
  const auto& events = t.speaker.events();
  // The opening divisor, the On, 70 noise steps and the Off.
  ASSERT_EQ(events.size(), 73u);
  EXPECT_EQ(events[0], (SpeakerEvent{Kind::Divisor, 170, 1000}));  // 1,193,182 div 7,000
  EXPECT_EQ(events[1], (SpeakerEvent{Kind::On, 0, 1000}));
  EXPECT_EQ(events[2], (SpeakerEvent{Kind::Divisor, 212, 1000 + kNoiseStepMicros}));
  EXPECT_EQ(events[71].atMicros, 1000 + 70 * kNoiseStepMicros);
  // The opening pitch lasts one step too, so 70 noise steps make a burst of 71.
  EXPECT_EQ(events[72], (SpeakerEvent{Kind::Off, 0, 1000 + 71 * kNoiseStepMicros}));
  EXPECT_EQ(p.now(), 1000 + 71 * kNoiseStepMicros);
}

TEST(PlayFrameSound, ClickPatternsAndTheirGaps) {
  constexpr uint64_t kA = 71 * kNoiseStepMicros;
  constexpr uint64_t kB = 21 * kNoiseStepMicros;
  struct Case {
    uint8_t kind;
    std::vector<uint64_t> lengths;
  };
  const std::vector<Case> cases = {{2, {kA, kB, kA, kB}}, {3, {kA, kB}}, {4, {kA}}, {5, {kB}}};
  for (const Case& c : cases) {
    TestProjector t;
    Projector& p = t.p();
    p.pacer.delays.speedSetting = 220;
    setSoundFrame(p, c.kind);
    playFrameSound(p.player);
    const auto sounds = soundsOf(t.speaker.events());
    ASSERT_EQ(sounds.size(), c.lengths.size()) << int(c.kind);
    EXPECT_EQ(p.stats.counts.sounds, 1u) << "a pattern is one sound, " << int(c.kind);
    for (std::size_t i = 0; i < sounds.size(); ++i)
      EXPECT_EQ(sounds[i].back().atMicros, c.lengths[i]);
    // Every gap is a 2-tick wait: the next burst starts at a tick boundary two ticks on.
    std::vector<uint64_t> starts;
    for (const auto& e : t.speaker.events())
      if (e.kind == Kind::On) starts.push_back(e.atMicros);
    for (std::size_t i = 1; i < starts.size(); ++i) {
      const uint64_t endOfPrevious = starts[i - 1] + c.lengths[i - 1];
      // The wait runs to a boundary, so a gap lasts more than one tick and at most two. A first
      // burst that ends within tick 0 is followed by one at tick 2, about 109,850 microseconds.
      EXPECT_EQ(starts[i], microsOfBiosTick(biosTicksAt(endOfPrevious) + 2));
    }
    // Two bursts of one kind are the same sound.
    if (sounds.size() == 4) {
      // Equal divisors here mean that the noise starts from the same state in each burst.
      EXPECT_EQ(sounds[0], sounds[2]);
      EXPECT_EQ(sounds[1], sounds[3]);
    }
  }
}

TEST(PlayFrameSound, TheAcceleratorSkipsTheGapsButNotTheBursts) {
  TestProjector t;
  Projector& p = t.p();
  p.pacer.delays.speedSetting = 1;
  setSoundFrame(p, 2);
  playFrameSound(p.player);
  // Exactly the length of the four bursts, 184 steps, with nothing added for the gaps.
  EXPECT_EQ(p.now(), 2 * (71 + 21) * kNoiseStepMicros);
  EXPECT_EQ(soundsOf(t.speaker.events()).size(), 4u);
}

TEST(PlayFrameSound, KindsWithoutASoundPlayNothing) {
  for (int value : {1, 6, 0x20, 0xFF}) {
    const auto kind = static_cast<uint8_t>(value);
    TestProjector t;
    Projector& p = t.p();
    // The arguments would make a valid tone, so the silence comes from the kind alone.
    setSoundFrame(p, kind, 1000, 100);
    playFrameSound(p.player);
    EXPECT_TRUE(t.speaker.events().empty()) << int(kind);
    EXPECT_EQ(p.now(), 0u);
    EXPECT_EQ(p.stats.counts.sounds, 0u);
  }
}

TEST(Alarm, TenRisingBeepsOfFallingLength) {
  TestProjector t;
  Projector& p = t.p();
  alarm(p.host.tone, *p.host.clock);
  const auto sounds = soundsOf(t.speaker.events());
  ASSERT_EQ(sounds.size(), 10u);
  uint64_t total = 0;
  for (std::size_t k = 0; k < 10; ++k) {
    ASSERT_EQ(sounds[k].size(), 3u);
    // The pitch rises by 50 a beep while the divisor falls: 1331000 / 1536 gives 866 and 1331000 /
    // 1986 gives 670.
    EXPECT_EQ(sounds[k][0].divisor, 1331000 / (1536 + 50 * k));
    EXPECT_EQ(sounds[k][2].atMicros, (10 - k) * kAlarmUnitMicros);
    total += (10 - k) * kAlarmUnitMicros;
  }
  EXPECT_EQ(sounds[0][0].divisor, 866);  // about 1,378 Hz
  EXPECT_EQ(sounds[9][0].divisor, 670);  // about 1,781 Hz
  // The beeps last 10 units down to 1, 55 in all, and follow each other without a pause.
  EXPECT_EQ(p.now(), total);
  EXPECT_EQ(t.speaker.events().back().kind, Kind::Off);
}

}  // namespace
}  // namespace projector
