// What the desktop host costs: taking the page at a refresh (unchanged, the usual case, or with
// a small change), painting the whole page at each whole factor, the whole present into a real
// window (conversion, scaling, and the upload to the window system) when a display is there,
// the process start-up of both hosts to their first show-script record and back out, and waits
// on absolute deadlines. For the waits, CPU time against real time is the share of one core
// that pacing costs, and `late_us` how late a wake-up comes on average.
//
// The window rows need a display (run it under `xvfb-run -s "-screen 0 2560x1440x24"` to have
// room for the factor 3); without one they are skipped with a message.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/desktop_window.h"
#include "platform/sdl/host_time.h"
#include "platform/sdl/page_picture.h"
#include "platform/sdl/picture_painter.h"

extern char** environ;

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

// A change of a 64 x 64 block, as a moving object makes.
void moveBlock(PlanarDisplay& display, int step) {
  for (int y = 100; y < 164; ++y)
    for (int column = 20; column < 28; ++column)
      display.setPlaneByte(step & 3, static_cast<uint16_t>(y * kBytesPerRow + column),
                           static_cast<uint8_t>(step * 37 + y));
}

void BM_TakeUnchangedPage(benchmark::State& state) {
  const PlanarDisplay display = busyPage();
  PagePicture picture;
  picture.take(display, DisplayKind::Vga);
  for (auto _ : state) benchmark::DoNotOptimize(picture.take(display, DisplayKind::Vga).size());
}
BENCHMARK(BM_TakeUnchangedPage);

void BM_TakeMovedBlock(benchmark::State& state) {
  PlanarDisplay display = busyPage();
  PagePicture picture;
  picture.take(display, DisplayKind::Vga);
  int step = 0;
  for (auto _ : state) {
    moveBlock(display, ++step);
    benchmark::DoNotOptimize(picture.take(display, DisplayKind::Vga).size());
  }
}
BENCHMARK(BM_TakeMovedBlock);

// The whole page into memory at a whole factor (every refresh after a palette change).
void BM_PaintWholePage(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const PlanarDisplay display = busyPage();
  PagePicture picture;
  picture.take(display, DisplayKind::Vga);
  PicturePainter painter;
  std::array<uint32_t, 16> colours{};
  for (uint32_t c = 0; c < 16; ++c) colours[c] = c * 0x111111u;
  painter.setColours(colours);
  const int width = kScreenWidth * factor;
  const int height = 480 * factor;
  painter.layOut(480, {0, 0, width, height});
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height};
  for (auto _ : state) {
    painter.paint(picture, {0, 0, kScreenWidth, 480}, target);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()) * 4);
}
BENCHMARK(BM_PaintWholePage)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

// A window of the player at a factor, on the display of the environment.
class WindowRun {
 public:
  explicit WindowRun(int factor) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    video_ = true;
    DesktopSettings settings;
    settings.scale = factor;
    window_ = std::make_unique<DesktopWindow>(settings);
    std::string error;
    if (!window_->create(error)) {
      window_.reset();
      return;
    }
    window_->show(DisplayKind::Vga);
    SDL_PumpEvents();
  }
  ~WindowRun() {
    window_.reset();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  DesktopWindow* window() { return window_.get(); }

 private:
  bool video_ = false;
  std::unique_ptr<DesktopWindow> window_;
};

// The whole present of a page whose colours all changed (a palette step), or of a moved block:
// taking it, painting it into the window's surface and handing that to the window system.
void BM_PresentToWindow(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const bool whole = state.range(1) != 0;
  WindowRun run(factor);
  if (run.window() == nullptr) {
    state.SkipWithError("no display to open a window on");
    return;
  }
  PlanarDisplay display = busyPage();
  run.window()->present(display);
  int step = 0;
  for (auto _ : state) {
    ++step;
    if (whole) {
      display.setDacEntry(static_cast<uint8_t>(step & 15), static_cast<uint8_t>(step & 63), 0, 0);
    } else {
      moveBlock(display, step);
    }
    benchmark::DoNotOptimize(run.window()->present(display));
  }
  SDL_PumpEvents();
}
BENCHMARK(BM_PresentToWindow)
    ->ArgNames({"factor", "whole"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Record 1 NOP, record 2 END: the player starts, reaches its first record and ends.
std::string firstRecordOnlyScript() {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("startup-" + std::to_string(getpid()) + ".SHW"))
          .string();
  const char bytes[] = {3, 0, 0x10, 3, 0, static_cast<char>(0xFF)};
  std::ofstream(path, std::ios::binary).write(bytes, sizeof bytes);
  return path;
}

// The player as a process, from its start to its end. (Its peak memory is measured from outside,
// by tests/desktop/measure_desktop.sh --host: a child started from here inherits this process's
// high-water mark.)
void BM_ProcessStartup(benchmark::State& state) {
  const bool window = state.range(0) != 0;
  if (window && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    state.SkipWithError("no display to open a window on");
    return;
  }
  const std::string script = firstRecordOnlyScript();
  std::vector<std::string> arguments = {PROJECTOR_BINARY, "--script", script, "--mute"};
  if (!window) arguments.emplace_back("--headless");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the player");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
  }
  std::filesystem::remove(script);
}
BENCHMARK(BM_ProcessStartup)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
