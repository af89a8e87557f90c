// The speaker synthesiser must keep up with real time many times over on the desktop, and an
// hour of a headless show's sound must not take long to write.

#include <benchmark/benchmark.h>

#include <array>

#include "sound/speaker_synth.h"

namespace {

using projector::SpeakerEvent;
using projector::SpeakerSynth;

// One second of output per iteration: a steady tone of the given divisor.
void steadyTone(benchmark::State& state) {
  const auto divisor = static_cast<uint16_t>(state.range(0));
  SpeakerSynth synth;
  synth.speakerOn(0);
  synth.setDivisor(divisor, 0);
  std::array<int16_t, 1024> block{};
  uint64_t samples = 0;
  for (auto _ : state) {
    for (uint32_t done = 0; done < SpeakerSynth::kDefaultSampleRate; done += block.size()) {
      synth.render(block);
      benchmark::DoNotOptimize(block.data());
    }
    samples += SpeakerSynth::kDefaultSampleRate;
  }
  state.counters["realtime_x"] = benchmark::Counter(
      static_cast<double>(samples) / SpeakerSynth::kDefaultSampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(steadyTone)->Arg(190)->Arg(1193)->Arg(20000)->Arg(2);

// Click bursts: a divisor change every 10 microseconds for 0.7 ms, then a rest.
void clickBursts(benchmark::State& state) {
  SpeakerSynth synth;
  std::array<int16_t, 4800> block{};  // 100 ms
  uint64_t t = 0;
  for (auto _ : state) {
    synth.setDivisor(170, t);
    synth.speakerOn(t);
    for (uint16_t i = 1; i <= 70; ++i)
      synth.setDivisor(static_cast<uint16_t>(190 + i % 23), t + 10u * i);
    synth.speakerOff(t + 710);
    synth.render(block);
    benchmark::DoNotOptimize(block.data());
    t += 100000;
  }
}
BENCHMARK(clickBursts);

}  // namespace

BENCHMARK_MAIN();
