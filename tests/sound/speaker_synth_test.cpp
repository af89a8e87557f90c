#include "sound/speaker_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "host/clock.h"
#include "platform/headless/speaker_recorder.h"
#include "player/frame_sound.h"
#include "sound/speaker.h"
#include "support/scratch_folder.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using Kind = SpeakerEvent::Kind;
constexpr double kRate = SpeakerSynth::kDefaultSampleRate;
constexpr double kTickMicros = 65536.0 * 1e6 / 1193182.0;

std::size_t sampleOf(uint64_t micros) {
  return static_cast<std::size_t>(micros * SpeakerSynth::kDefaultSampleRate / 1000000);
}

// Samples of the events up to endMicros, sample i at time i / rate (latency taken out), rendered
// in blocks of `block` samples.
std::vector<int16_t> synthesise(const std::vector<SpeakerEvent>& events, uint64_t endMicros,
                                std::size_t block = 1000) {
  SpeakerSynth synth;
  for (const auto& e : events) synth.push(e);
  synth.skip(SpeakerSynth::kLatencySamples);
  std::vector<int16_t> out(sampleOf(endMicros));
  for (std::size_t at = 0; at < out.size(); at += block)
    synth.render(std::span<int16_t>(out).subspan(at, std::min(block, out.size() - at)));
  return out;
}

std::vector<SpeakerEvent> toneEvents(uint16_t divisor, uint64_t onMicros, uint64_t offMicros) {
  return {{Kind::On, 0, onMicros}, {Kind::Divisor, divisor, onMicros}, {Kind::Off, 0, offMicros}};
}

// Interpolated times (in samples) at which the signal changes sign, within [from, to).
std::vector<double> zeroCrossings(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
  std::vector<double> at;
  for (std::size_t i = from + 1; i < to && i < s.size(); ++i) {
    const double a = s[i - 1], b = s[i];
    if ((a < 0 && b >= 0) || (a >= 0 && b < 0))
      at.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  return at;
}

double fundamentalHz(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
  const std::vector<double> c = zeroCrossings(s, from, to);
  if (c.size() < 3) return 0;
  return (static_cast<double>(c.size()) - 1) / 2 / ((c.back() - c.front()) / kRate);
}

// Magnitude of one frequency in a Hann-windowed stretch (Goertzel), relative to full scale.
double magnitudeAt(const std::vector<int16_t>& s, std::size_t from, std::size_t count, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                             static_cast<double>(count));
    const double v = s[from + i] * hann;
    re += v * std::cos(w * static_cast<double>(i));
    im -= v * std::sin(w * static_cast<double>(i));
  }
  return std::hypot(re, im) / static_cast<double>(count);
}

TEST(SpeakerSynth, TheFundamentalIsTheTimerRateOverTheDivisor) {
  for (int value : {150, 190, 1193, 5423, 20000, 0}) {
    const auto divisor = static_cast<uint16_t>(value);
    const uint64_t on = 20000;
    const uint64_t off = on + 2000000;
    const auto s = synthesise(toneEvents(divisor, on, off), off + 20000);
    const double expected = 1193182.0 / (divisor == 0 ? 65536 : divisor);
    const auto from = sampleOf(on + 100000);
    const auto to = sampleOf(off - 100000);
    EXPECT_NEAR(fundamentalHz(s, from, to), expected, expected * 0.005) << divisor;
  }
}

TEST(SpeakerSynth, HighPitchesDoNotAliasIntoTheAudibleBand) {
  // 7,954.5 Hz: the 5th and 7th harmonics lie above half the sample rate and would fold back
  // to 8,227 and 7,682 Hz at a fifth and a seventh of the fundamental if sampled naively.
  const auto s = synthesise(toneEvents(150, 0, 1000000), 1000000);
  const double f = 1193182.0 / 150;
  const std::size_t from = 4800, count = 32768;
  const double fundamental = magnitudeAt(s, from, count, f);
  EXPECT_GT(fundamental, 1000);
  EXPECT_LT(magnitudeAt(s, from, count, kRate - 5 * f), fundamental * 0.003);
  EXPECT_LT(magnitudeAt(s, from, count, 7 * f - kRate), fundamental * 0.003);
  // Still loud up to the third harmonic where it is below the cutoff of the steps.
  EXPECT_GT(magnitudeAt(s, from, count, 2000.0), 0.0);
}

TEST(SpeakerSynth, SilentBeforeTheFirstEventAndAtRestAfterTheLast) {
  const uint64_t on = 250000, off = 400000;
  SpeakerSynth synth;
  for (const auto& e : toneEvents(1193, on, off)) synth.push(e);
  std::vector<int16_t> s(48000);
  synth.render(s);
  const auto onSample = sampleOf(on);
  const auto offSample = sampleOf(off);
  for (std::size_t i = 0; i < onSample; ++i) ASSERT_EQ(s[i], 0) << i;
  int peak = 0;
  for (std::size_t i = onSample; i < offSample; ++i) peak = std::max(peak, std::abs(int{s[i]}));
  EXPECT_GT(peak, SpeakerSynth::kAmplitude * 9 / 10);
  // A few milliseconds after the end the output is exactly at rest.
  const auto restSample = offSample + sampleOf(5000);
  for (std::size_t i = restSample; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_TRUE(synth.atRest());
}

TEST(SpeakerSynth, SameEventsGiveTheSameSamplesWhateverTheBlocks) {
  // A tone, a divisor change while it plays, a click burst, a tone that stops mid-ramp.
  std::vector<SpeakerEvent> events = toneEvents(900, 1000, 60000);
  events.push_back({Kind::Divisor, 170, 90000});
  events.push_back({Kind::On, 0, 90000});
  for (uint16_t i = 1; i <= 70; ++i)
    events.push_back({Kind::Divisor, static_cast<uint16_t>(170 + i % 40), 90000u + 10u * i});
  events.push_back({Kind::Off, 0, 90710});
  events.push_back({Kind::Divisor, 3000, 91000});
  events.push_back({Kind::On, 0, 91000});
  events.push_back({Kind::Off, 0, 130000});
  const auto reference = synthesise(events, 200000, 4096);
  EXPECT_EQ(synthesise(events, 200000, 1), reference);
  EXPECT_EQ(synthesise(events, 200000, 333), reference);
}

TEST(SpeakerSynth, ASoundOneSecondLaterIsTheSameSamplesOneSecondLater) {
  // A second is a whole number of samples and of timer counts, so nothing of the placement
  // changes: the same burst gives the same bytes.
  std::vector<SpeakerEvent> burst;
  const auto addBurst = [&](uint64_t start) {
    burst.push_back({Kind::Divisor, 170, start});
    burst.push_back({Kind::On, 0, start});
    for (uint16_t i = 1; i <= 70; ++i)
      burst.push_back({Kind::Divisor, static_cast<uint16_t>(190 + i % 23), start + 10u * i});
    burst.push_back({Kind::Off, 0, start + 710});
  };
  addBurst(123457);
  addBurst(1123457);
  const auto s = synthesise(burst, 1500000);
  const std::size_t first = sampleOf(123457) - 2, second = sampleOf(1123457) - 2;
  ASSERT_EQ(second - first, 48000u);
  const std::vector<int16_t> a(s.begin() + static_cast<long>(first),
                               s.begin() + static_cast<long>(first + 4000));
  const std::vector<int16_t> b(s.begin() + static_cast<long>(second),
                               s.begin() + static_cast<long>(second + 4000));
  EXPECT_NE(a, std::vector<int16_t>(4000, 0));
  EXPECT_EQ(a, b);
}

TEST(SpeakerSynth, ANewDivisorTakesEffectAtTheNextHalfPeriod) {
  // Start with 1,000 counts (a half-period of 500), switch to 3,000 (1,500) soon after.
  const uint64_t on = 10000;
  std::vector<SpeakerEvent> events = {{Kind::On, 0, on},
                                      {Kind::Divisor, 1000, on},
                                      {Kind::Divisor, 3000, on + 100},
                                      {Kind::Off, 0, on + 20000}};
  const auto s = synthesise(events, on + 30000);
  const auto c = zeroCrossings(s, sampleOf(on), s.size());
  ASSERT_GE(c.size(), 4u);
  const double micros = 1e6 / kRate;
  EXPECT_NEAR(c[0] * micros - on, 500 / 1.193182, 5.0);
  EXPECT_NEAR((c[1] - c[0]) * micros, 1500 / 1.193182, 5.0);
  EXPECT_NEAR((c[2] - c[1]) * micros, 1500 / 1.193182, 5.0);
}

TEST(SpeakerSynth, DivisorsAboveHalfTheSampleRateAreQuietAndCheap) {
  // Two counts: 597 kHz. Nothing of it can be heard; 14 seconds must not take long either.
  const auto s = synthesise(toneEvents(2, 0, 14000000), 14100000, 4096);
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(int{v}));
  EXPECT_EQ(peak, 0);
}

struct Wav {
  uint32_t rate = 0;
  uint16_t channels = 0, bits = 0;
  std::vector<int16_t> samples;
};

Wav readWav(const std::string& path, uint32_t& riffSize) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b(std::istreambuf_iterator<char>(in), {});
  Wav w;
  if (b.size() < 44) return w;
  const auto u16 = [&](std::size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
  const auto u32 = [&](std::size_t at) {
    return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16);
  };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  riffSize = u32(4);
  w.channels = u16(22);
  w.rate = u32(24);
  EXPECT_EQ(u32(28), w.rate * 2);
  EXPECT_EQ(u16(32), 2);
  w.bits = u16(34);
  const uint32_t dataBytes = u32(40);
  EXPECT_EQ(dataBytes + 44, b.size());
  for (std::size_t at = 44; at + 1 < b.size(); at += 2)
    w.samples.push_back(static_cast<int16_t>(u16(at)));
  return w;
}

TEST(SpeakerRecorder, AHeadlessRunsTonesAsAWavOnTheVirtualClock) {
  testing::TestProjector t;
  Projector& p = t.p();
  t.host.sleepUntilMicros(100000);
  tone(p.host.tone, *p.host.clock, 1193, 18);  // 10 ticks of 1,000 Hz
  t.host.sleepUntilMicros(p.now() + 77777);
  tone(p.host.tone, *p.host.clock, 2386, 0);  // 1 tick of 500 Hz
  const uint64_t secondOn = t.speaker.events()[3].atMicros;
  t.host.sleepUntilMicros(p.now() + 200000);

  const testing::ScratchFolder folder("speaker-synth");
  const std::string path = (folder / "speaker_test.wav").string();
  ASSERT_TRUE(t.speaker.writeWav(path, p.now()));
  uint32_t riffSize = 0;
  const Wav w = readWav(path, riffSize);
  EXPECT_EQ(w.rate, 48000u);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(riffSize, 36 + 2 * w.samples.size());
  EXPECT_EQ(w.samples.size(),
            static_cast<std::size_t>(std::ceil(static_cast<double>(p.now()) * 48000 / 1e6)));

  // Each tone sounds from its start for its ticks, within a millisecond.
  const double half = SpeakerSynth::kAmplitude / 2.0;
  const auto loudSpan = [&](uint64_t fromMicros, uint64_t toMicros) {
    std::pair<double, double> span{-1, -1};
    for (auto i = sampleOf(fromMicros); i < w.samples.size() && i < sampleOf(toMicros); ++i)
      if (std::abs(w.samples[i]) > half) {
        if (span.first < 0) span.first = static_cast<double>(i) / kRate * 1e6;
        span.second = static_cast<double>(i) / kRate * 1e6;
      }
    return span;
  };
  const auto first = loudSpan(0, secondOn - 1000);
  EXPECT_NEAR(first.first, 100000, 1000);
  EXPECT_NEAR(first.second - first.first, 10 * kTickMicros, 1000);
  const auto second = loudSpan(secondOn - 1000, p.now());
  EXPECT_NEAR(second.first, static_cast<double>(secondOn), 1000);
  EXPECT_NEAR(second.second - second.first, kTickMicros, 1000);
  EXPECT_NEAR(fundamentalHz(w.samples, 120000 * 48 / 1000, 600000 * 48 / 1000), 1193182.0 / 1193,
              1193182.0 / 1193 * 0.005);
  EXPECT_EQ(w.samples.back(), 0);
}

TEST(SpeakerRecorder, ClickBurstsOfOneKindSoundAlike) {
  testing::TestProjector t;
  Projector& p = t.p();
  p.pacer.delays.speedSetting = 220;
  p.header().setSoundKind(2);
  playFrameSound(p.player);
  t.host.sleepUntilMicros(p.now() + 50000);
  const testing::ScratchFolder folder("speaker-synth");
  const std::string path = (folder / "clicks_test.wav").string();
  ASSERT_TRUE(t.speaker.writeWav(path, p.now()));
  uint32_t riffSize = 0;
  const Wav w = readWav(path, riffSize);
  std::vector<std::size_t> onsets;
  for (const auto& e : t.speaker.events())
    if (e.kind == Kind::On) onsets.push_back(sampleOf(e.atMicros));
  ASSERT_EQ(onsets.size(), 4u);
  // Bursts A (1st, 3rd) and B (2nd, 4th) are the same wave; only where each starts between
  // two samples differs (up to half a sample, a phase of 0.4 at 6 kHz), so they match closely
  // at the best of three neighbouring alignments.
  for (std::size_t pair : {0u, 1u}) {
    double best = 0;
    for (int lag : {-1, 0, 1}) {
      double ab = 0, aa = 0, bb = 0;
      for (std::size_t i = 2; i < 300; ++i) {
        const double a = w.samples[onsets[pair] + i];
        const double b =
            w.samples[static_cast<std::size_t>(static_cast<long>(onsets[pair + 2] + i) + lag)];
        ab += a * b;
        aa += a * a;
        bb += b * b;
      }
      ASSERT_GT(aa, 0);
      best = std::max(best, ab / std::sqrt(aa * bb));
    }
    EXPECT_GT(best, 0.9) << pair;
  }
}

TEST(SpeakerRecorder, AWavThatCannotBeWrittenIsReported) {
  SpeakerRecorder recorder;
  EXPECT_FALSE(recorder.writeWav("/nonexistent-folder/x.wav", 1000));
}

}  // namespace
}  // namespace projector
