/*
 * Checks that a stream fed and rendered in small advances delivers the same samples as one that
 * gets every event before a single finish. A test projector plays a tone, a click pattern and
 * another tone, and its recorded speaker events drive both streams. Each stream hands its samples
 * to a sink that gathers them for comparison. Events must be pushed before the stream is rendered
 * past their time.
 */
#include "sound/speaker_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "player/frame_sound.h"
#include "sound/speaker.h"
#include "support/test_projector.h"

namespace projector {
namespace {

// Appends each delivered block, so the result doesn't depend on how the samples were split.
struct Collect : SampleSink {
  std::vector<int16_t> samples;
  void consume(std::span<const int16_t> s) override {
    samples.insert(samples.end(), s.begin(), s.end());
  }
};

// The stream renders as the clock advances; it must give exactly what one render of all the
// events gives, however the advances fall (a tick apart, inside a tone, right at an event).
TEST(SpeakerStream, SamplesAsTimeAdvancesAreThoseOfOneRenderOfTheWholeRun) {
  testing::TestProjector t;
  Projector& p = t.p();
  t.host.sleepUntilMicros(20011);
  tone(p.host.tone, *p.host.clock, 1193, 18);
  t.host.sleepUntilMicros(p.now() + 333);
  p.pacer.delays.speedSetting = 220;
  p.header().setSoundKind(2);
  playFrameSound(p.player);
  t.host.sleepUntilMicros(p.now() + 1);
  tone(p.host.tone, *p.host.clock, 5000, 0);
  const uint64_t end = p.now() + 12345;
  const std::vector<SpeakerEvent>& events = t.speaker.events();
  // Guards against an empty comparison: the noise bursts alone give well over a hundred divisor
  // changes.
  ASSERT_GT(events.size(), 100u);

  Collect whole;
  SpeakerStream offline;
  offline.addSink(whole);
  for (const auto& e : events) offline.push(e);
  offline.finish(end);
  ASSERT_EQ(whole.samples.size(), SpeakerStream::samplesCovering(end, 48000));

  for (const uint64_t step : {1ull, 997ull, 54925ull}) {
    Collect streamed;
    SpeakerStream stream;
    stream.addSink(streamed);
    std::size_t next = 0;
    for (uint64_t now = 0; now < end; now += step) {
      while (next < events.size() && events[next].atMicros <= now) stream.push(events[next++]);
      // Every event up to now has been pushed, so time may be rendered up to, but not including,
      // now + 1.
      stream.renderUntil(now + 1);
      ASSERT_LE(stream.samplesDelivered(), SpeakerStream::samplesCovering(now + 1, 48000));
    }
    while (next < events.size()) stream.push(events[next++]);
    stream.finish(end);
    EXPECT_EQ(streamed.samples, whole.samples) << "advancing by " << step << " us";
  }
}

TEST(SpeakerStream, WithoutASinkNothingIsSynthesised) {
  SpeakerStream stream;
  stream.speakerOn(0);
  stream.renderUntil(1000000);
  stream.finish(2000000);
  EXPECT_EQ(stream.samplesDelivered(), 0u);
}

}  // namespace
}  // namespace projector
