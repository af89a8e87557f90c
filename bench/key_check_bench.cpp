// The keyboard check that runs after every frame: with no key waiting and an empty queue it
// should cost one keyboard poll and one look at the queue. Goal: well under a microsecond,
// so that it never shows next to a frame's drawing. A second case measures a queued key that
// stays waiting (hot keys off), which looks up the enabled-key list on every call.

#include <benchmark/benchmark.h>

#include <memory>

#include "interaction/key_check.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/speaker_recorder.h"
#include "script/projector.h"

namespace {

using namespace projector;

struct Run {
  Run() : host(settings()) {
    HostServices services{&host, &host, &host, &speaker, nullptr, &host};
    p = std::make_unique<Projector>(services, DisplayKind::Vga);
    mirrorKeySettings(p->keys, p->header());
    p->header().setPlaying(1);
  }
  static HeadlessSettings settings() {
    HeadlessSettings s;
    s.catchSignals = false;
    return s;
  }
  HeadlessHost host;
  SpeakerRecorder speaker;
  std::unique_ptr<Projector> p;
};

void BM_CheckKeysIdle(benchmark::State& state) {
  Run run;
  for (auto _ : state) benchmark::DoNotOptimize(checkKeys(run.p->keyCheck));
}
BENCHMARK(BM_CheckKeysIdle);

void BM_CheckKeysWithAWaitingKey(benchmark::State& state) {
  Run run;
  run.p->keys.scriptKeysOn = true;
  for (uint8_t k = 0; k < 0x80; ++k) run.p->keys.enabledKeys[k] = k;
  mirrorKeySettings(run.p->keys, run.p->header());
  run.p->keyQueue.push(0x7F);
  run.p->header().setPlaying(0);  // between records an enabled key stays queued
  for (auto _ : state) benchmark::DoNotOptimize(checkKeys(run.p->keyCheck));
}
BENCHMARK(BM_CheckKeysWithAWaitingKey);

}  // namespace

BENCHMARK_MAIN();
