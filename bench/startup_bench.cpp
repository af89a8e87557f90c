// Start-up time: from creating a Projector on the headless host to its first show-script
// record (checks, graphics mode, palette, calibration, empty sequence). Goal: under 100 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/common/dos_file_system.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/speaker_recorder.h"
#include "script/projector.h"
#include "startup/entry.h"

namespace {

using namespace projector;

// Record 1 NOP, record 2 END: the interpreter reaches its first record and the run ends.
const std::vector<uint8_t> kFirstRecordOnly = {3, 0, 0x10, 3, 0, 0xFF};

void BM_StartupToFirstRecord(benchmark::State& state) {
  DriveMap drives;
  drives.currentDrive = 'C';
  drives.folders['C'] = ".";
  const std::unique_ptr<FileSystem> files = makeDosFileSystem(drives);
  ShowSetup setup;
  setup.scriptBytes = kFirstRecordOnly;
  for (auto _ : state) {
    HeadlessSettings settings;
    settings.catchSignals = false;
    HeadlessHost host(settings);
    SpeakerRecorder speaker;
    HostServices services{&host, &host, &host, &speaker, files.get(), &host};
    auto p = std::make_unique<Projector>(services, DisplayKind::Vga);
    const int status = runProjector(*p, "", setup);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_StartupToFirstRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
