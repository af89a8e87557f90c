// Drives the desktop host the way the engine does, without the engine: shows a fixed test
// page, writes the same page as the headless screenshot would, and reports every key it
// reads. The window test runs it under a virtual X server and talks to it through the X server.
//
//   desktop_probe picture OUT_DIR   show the page (reference picture in OUT_DIR/reference.png);
//                                   print each key as "key SS CC"; Escape ends with status 0
//   desktop_probe pace SECONDS      wait in delay-sized steps on absolute deadlines, then print
//                                   the drift and the processor time used
//   desktop_probe tone              with sound: a 1 kHz tone of 200 ms, 300 ms after the audio
//                                   device opened; prints when each happened on the host clock.
//                                   With SDL_AUDIODRIVER=disk the file SDL writes shows the
//                                   latency: the tone's first sample against those times

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/planar_display.h"
#include "display/presenter.h"
#include "host/run_end.h"
#include "platform/common/dos_file_system.h"
#include "platform/sdl/desktop_host.h"
#include "png/png_writer.h"

namespace {

using namespace projector;

// Sixteen colour bands, a frame of colour 15 and a diagonal, in the start palette's spirit.
void drawTestPage(PlanarDisplay& display) {
  for (uint8_t c = 0; c < 16; ++c)
    display.setDacEntry(c, static_cast<uint8_t>((c * 4) & 63), static_cast<uint8_t>((c * 17) & 63),
                        static_cast<uint8_t>((63 - c * 3) & 63));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      uint8_t colour = static_cast<uint8_t>(x / 40);
      if (x == y || y == 0 || y == 479 || x == 0 || x == 639) colour = 15;
      const auto offset = static_cast<uint16_t>(y * kBytesPerRow + x / 8);
      const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
      for (int k = 0; k < 4; ++k) {
        const uint8_t old = display.planeByte(k, offset);
        display.setPlaneByte(
            k, offset,
            (colour >> k) & 1 ? static_cast<uint8_t>(old | bit) : static_cast<uint8_t>(old & ~bit));
      }
    }
  }
}

int picture(HostServices& host, const std::string& outDir) {
  PlanarDisplay display;
  drawTestPage(display);
  if (!writeScreenshotPng(display, DisplayKind::Vga, outDir + "/reference.png")) return 1;
  host.display->attach(display);
  host.display->setVideoMode(0x12);
  host.display->setSequenceName("PROBE.SEQ");
  host.keyboard->setNumLock(true);
  std::printf("ready\n");
  std::fflush(stdout);
  try {
    while (true) {
      host.display->waitForRetrace();
      while (host.keyboard->keyWaiting()) {
        const KeyPress key = host.keyboard->readKey();
        std::printf("key %02X %02X\n", key.scan, key.character);
        std::fflush(stdout);
        if (key.scan == 0x01) {
          host.display->setVideoMode(3);
          return 0;
        }
      }
    }
  } catch (const QuitRequest& quit) {
    std::printf("quit %s\n", quit.reason.c_str());
    host.display->setVideoMode(3);
    return 0;
  }
}

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int pace(HostServices& host, double seconds) {
  PlanarDisplay display;
  host.display->attach(display);
  host.display->setVideoMode(0x12);
  // Steps of 23 delay units (about 2.5 ms) chained on their deadlines, as frame delays are.
  constexpr uint64_t kStepMicros = 2468;
  const auto total = static_cast<uint64_t>(seconds * 1e6);
  const double cpuStart = processorSeconds();
  const uint64_t start = host.clock->nowMicros();
  uint64_t deadline = start;
  try {
    while (deadline - start < total) {
      deadline += kStepMicros;
      host.clock->sleepUntilMicros(deadline);
    }
  } catch (const QuitRequest&) {
    return 1;
  }
  const uint64_t end = host.clock->nowMicros();
  const double wall = static_cast<double>(end - start) / 1e6;
  std::printf("asked %.6f s, took %.6f s, drift %.4f %%, processor %.2f %% of one core\n",
              static_cast<double>(deadline - start) / 1e6, wall,
              100.0 * (wall - static_cast<double>(deadline - start) / 1e6) /
                  (static_cast<double>(deadline - start) / 1e6),
              100.0 * (processorSeconds() - cpuStart) / wall);
  host.display->setVideoMode(3);
  return 0;
}

int tone(HostServices& host, uint64_t openedMicros) {
  constexpr uint64_t kStartMicros = 300000, kLengthMicros = 200000, kAfterMicros = 300000;
  constexpr uint16_t kOneKilohertz = 1193;
  try {
    const uint64_t on = openedMicros + kStartMicros;
    host.clock->sleepUntilMicros(on);
    const uint64_t at = host.clock->nowMicros();
    host.tone->setDivisor(kOneKilohertz, at);
    host.tone->speakerOn(at);
    host.clock->sleepUntilMicros(at + kLengthMicros);
    host.tone->speakerOff(host.clock->nowMicros());
    host.clock->sleepUntilMicros(at + kLengthMicros + kAfterMicros);
    std::printf("opened_us %llu tone_us %llu\n", static_cast<unsigned long long>(openedMicros),
                static_cast<unsigned long long>(at));
  } catch (const QuitRequest&) {
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: desktop_probe picture OUT_DIR | pace SECONDS | tone -\n");
    return 2;
  }
  const std::string mode = argv[1];
  DesktopSettings settings;
  settings.mute = mode != "tone";
  std::string error;
  auto desktop = makeDesktopHost(settings, error);
  if (!desktop) {
    std::fprintf(stderr, "desktop_probe: %s\n", error.c_str());
    return 3;
  }
  DriveMap drives;
  drives.currentDrive = 'C';
  drives.folders['C'] = ".";
  auto files = makeDosFileSystem(drives);
  HostServices host = desktop->services(*files);
  // The audio device starts inside makeDesktopHost, at the start of the host clock's run.
  const uint64_t opened = host.clock->nowMicros();
  if (mode == "picture") return picture(host, argv[2]);
  if (mode == "pace") return pace(host, std::atof(argv[2]));
  if (mode == "tone") return tone(host, opened);
  std::fprintf(stderr, "desktop_probe: unknown mode %s\n", mode.c_str());
  return 2;
}
