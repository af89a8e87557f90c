#include "timing/pacer.h"

#include "startup/projector.h"

namespace projector {
namespace {

// The calibration of a 386 at 25 MHz, for a run that made none.
constexpr uint64_t kFallbackBlocksPerTick = 3535;
// One calibrated block is this many passes of the empty delay loop.
constexpr uint64_t kLoopPassesPerBlock = 32;
constexpr uint64_t kMicrosPerSecond = 1000000;

}  // namespace

uint64_t biosTickCount(Projector& p) {
  return biosTicksAt(p.now());
}

void waitTicks(Projector& p, uint16_t n) {
  if (p.delays.speedSetting == 1) return;
  // The tick count is polled until it has advanced by n; sleeping until the first moment of
  // that tick gives the same return time without spinning.
  const uint64_t start = biosTickCount(p);
  p.host.clock->sleepUntilMicros(microsOfBiosTick(start + n));
}

uint64_t delayUnitsMicros(Projector& p, uint16_t n) {
  const uint16_t loops = p.header().delayLoopCount();
  if (loops == 1) return 0;
  const uint64_t units = n == 0 ? 1 : n;
  const uint64_t blocksPerTick =
      p.delays.calibratedCount == 0 ? kFallbackBlocksPerTick : p.delays.calibratedCount;
  // n units are units * loops passes of the empty loop, and one tick holds
  // kLoopPassesPerBlock * blocksPerTick passes.
  const WideUnsigned numerator =
      static_cast<WideUnsigned>(units) * loops * kTimerTicksPerBiosTick * kMicrosPerSecond;
  const WideUnsigned denominator =
      static_cast<WideUnsigned>(kLoopPassesPerBlock) * blocksPerTick * kTimerHz;
  return static_cast<uint64_t>(numerator / denominator);
}

void delayUnits(Projector& p, uint16_t n) {
  if (p.header().delayLoopCount() == 1) return;
  ++p.stats.counts.delays;
  const uint64_t length = delayUnitsMicros(p, n);
  // Consecutive delays chain on their deadlines rather than on the time a wait returned, so
  // the lateness of one wake-up is not added to the next one and a long show does not drift.
  // After other work (a decode, a pause) the chain starts again from the present.
  constexpr uint64_t kChainSlackMicros = 2000;
  const uint64_t now = p.now();
  const uint64_t base = (p.delayDeadline <= now && now - p.delayDeadline <= kChainSlackMicros)
                            ? p.delayDeadline
                            : now;
  p.delayDeadline = base + length;
  p.host.clock->sleepUntilMicros(p.delayDeadline);
}

}  // namespace projector
