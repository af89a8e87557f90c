// Headless playback with the accelerator on (no delays): a masked 64 x 64 object moving across
// a full-screen background by kind-3 frames, and full-screen direct pictures. Reported as
// frames per second. Goals: 20,000 moving-object frames/s and 2,000 full-screen pictures/s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "authoring/sequence_builder.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/speaker_recorder.h"
#include "player/player.h"
#include "script/projector.h"

namespace {

using namespace projector;
using authoring::IndexedPicture;
using authoring::MaskPicture;

// A full-screen scene: a grid of colour fields, with a diagonal line across it when asked.
IndexedPicture scene(int phase, bool diagonal) {
  IndexedPicture picture(80, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool line = diagonal && std::abs(x - y - phase) < 3;
      picture.set(x, y, static_cast<uint8_t>(line ? 15 : (y / 24 + x / 64 + phase) % 14 + 1));
    }
  return picture;
}

struct Player {
  HeadlessHost host{HeadlessSettings{}};
  SpeakerRecorder speaker;
  std::unique_ptr<Projector> p;

  explicit Player(const std::vector<uint8_t>& file) {
    HostServices services{&host, &host, &host, &speaker, nullptr, &host};
    p = std::make_unique<Projector>(services, DisplayKind::Vga);
    Bank& bank = p->image.current();
    std::copy(file.begin(), file.end(), bank.data());
    bank.setExtent(static_cast<uint32_t>(file.size()));
    p->pacer.delays.speedSetting = 1;
  }
  // Plays frames first..last once.
  void play(uint16_t first, uint16_t last) {
    SequenceHeader h = p->header();
    h.setFirstFrame(first);
    h.setLastFrame(last);
    playSequence(p->player);
  }
};

void BM_MovingObjectFrames(benchmark::State& state) {
  authoring::SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(scene(0, true));
  MaskPicture mask(8, 64);
  IndexedPicture object(8, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int d = (x - 32) * (x - 32) + (y - 32) * (y - 32);
      mask.set(x, y, d < 31 * 31);
      object.set(x, y, d < 31 * 31 ? static_cast<uint8_t>(d < 24 * 24 ? 4 + (x / 8) % 3 : 1) : 0);
    }
  const uint16_t maskRecord = b.addMask(mask);
  const uint16_t objectRecord = b.addPlanarPicture(object, maskRecord);
  b.addPicture(frame_kind::kPicture, background, 0, 0);
  // Across the screen and back in steps of one byte column, drifting down and up.
  uint16_t frames = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int step = 0; step < 72; ++step, ++frames) {
      const int x = pass == 0 ? step * 8 : (71 - step) * 8;
      const int y = 40 + (step * 5) % 180;
      b.addPicture(frame_kind::kMovingObject, objectRecord, static_cast<uint16_t>(x),
                   static_cast<uint8_t>(y), 0, static_cast<uint8_t>(0x50 + step % 4));
    }
  Player player(b.build());
  player.play(1, 1);
  const auto last = static_cast<uint16_t>(frames + 1);
  for (auto _ : state) player.play(2, last);
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovingObjectFrames)->Unit(benchmark::kMillisecond);

void BM_FullScreenDirectPictures(benchmark::State& state) {
  authoring::SequenceBuilder b;
  const uint16_t first = b.addDirectPicture(scene(0, true));
  const uint16_t second = b.addDirectPicture(scene(3, false));
  constexpr uint16_t kFrames = 20;
  for (uint16_t i = 0; i < kFrames; ++i)
    b.addPicture(frame_kind::kPicture, i % 2 ? second : first, 0, 0);
  Player player(b.build());
  for (auto _ : state) player.play(1, kFrames);
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenDirectPictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
