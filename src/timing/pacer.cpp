#include "timing/pacer.h"

namespace projector {
namespace {

// The calibration of a 386 at 25 MHz, for a run that made none.
constexpr uint64_t kFallbackBlocksPerTick = 3535;
// One calibrated block is this many passes of the empty delay loop.
constexpr uint64_t kLoopPassesPerBlock = 32;
constexpr uint64_t kMicrosPerSecond = 1000000;

}  // namespace

uint64_t biosTickCount(const Pacer& pacer) {
  return biosTicksAt(pacer.now());
}

void waitTicks(Pacer& pacer, uint16_t n) {
  if (pacer.delays.speedSetting == 1) return;
  // The tick count is polled until it has advanced by n; sleeping until the first moment of
  // that tick gives the same return time without spinning.
  const uint64_t start = biosTickCount(pacer);
  pacer.clock->sleepUntilMicros(microsOfBiosTick(start + n));
}

uint64_t delayUnitsMicros(const DelayValues& delays, uint16_t loops, uint16_t n) {
  if (loops == 1) return 0;
  const uint64_t units = n == 0 ? 1 : n;
  const uint64_t blocksPerTick =
      delays.calibratedCount == 0 ? kFallbackBlocksPerTick : delays.calibratedCount;
  // n units are units * loops passes of the empty loop, and one tick holds
  // kLoopPassesPerBlock * blocksPerTick passes.
  const WideUnsigned numerator =
      static_cast<WideUnsigned>(units) * loops * kTimerTicksPerBiosTick * kMicrosPerSecond;
  const WideUnsigned denominator =
      static_cast<WideUnsigned>(kLoopPassesPerBlock) * blocksPerTick * kTimerHz;
  return static_cast<uint64_t>(numerator / denominator);
}

void delayUnits(Pacer& pacer, uint16_t loops, uint16_t n) {
  if (loops == 1) return;
  ++pacer.delayCount;
  const uint64_t length = delayUnitsMicros(pacer.delays, loops, n);
  // Consecutive delays chain on their deadlines rather than on the time a wait returned, so
  // the lateness of one wake-up is not added to the next one and a long show does not drift.
  // After other work (a decode, a pause) the chain starts again from the present.
  constexpr uint64_t kChainSlackMicros = 2000;
  const uint64_t now = pacer.now();
  const uint64_t base =
      (pacer.deadline <= now && now - pacer.deadline <= kChainSlackMicros) ? pacer.deadline : now;
  pacer.deadline = base + length;
  pacer.clock->sleepUntilMicros(pacer.deadline);
}

}  // namespace projector
