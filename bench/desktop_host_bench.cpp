// What the desktop host costs a paced show: the look at the page at each refresh (nothing
// changed, the usual case), a full conversion when it has changed, and waits on absolute
// deadlines in frame-delay-sized steps. For the waits, CPU time against real time is the
// share of one core that pacing costs, and `late_us` how late a wake-up comes on average.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/host_time.h"
#include "platform/sdl/page_picture.h"

namespace {

using namespace projector;

PlanarDisplay busyPage() {
  PlanarDisplay display;
  for (int k = 0; k < 4; ++k)
    for (uint32_t offset = 0; offset < 38400; ++offset)
      display.setPlaneByte(k, static_cast<uint16_t>(offset),
                           static_cast<uint8_t>(offset * (k + 3)));
  return display;
}

void BM_RefreshUnchangedPage(benchmark::State& state) {
  const PlanarDisplay display = busyPage();
  PagePicture picture;
  std::vector<uint32_t> pixels(640 * 480);
  picture.convert(display, DisplayKind::Vga, pixels, 640);
  for (auto _ : state) benchmark::DoNotOptimize(picture.changed(display, DisplayKind::Vga));
}
BENCHMARK(BM_RefreshUnchangedPage);

void BM_ConvertChangedPage(benchmark::State& state) {
  const PlanarDisplay display = busyPage();
  PagePicture picture;
  std::vector<uint32_t> pixels(640 * 480);
  for (auto _ : state) {
    picture.convert(display, DisplayKind::Vga, pixels, 640);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ConvertChangedPage);

void BM_PacedWaits(benchmark::State& state) {
  const HostTime time;
  const auto step = static_cast<uint64_t>(state.range(0));
  uint64_t deadline = time.nowMicros();
  uint64_t late = 0;
  for (auto _ : state) {
    deadline += step;
    time.sleepUntil(deadline);
    late += time.nowMicros() - deadline;
  }
  state.counters["late_us"] =
      benchmark::Counter(static_cast<double>(late), benchmark::Counter::kAvgIterations);
}
// One delay unit (0.11 ms), a typical frame delay (2.5 ms), one BIOS tick (54.9 ms).
BENCHMARK(BM_PacedWaits)->Arg(107)->Arg(2468)->Arg(54925)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
