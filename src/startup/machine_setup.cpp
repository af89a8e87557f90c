#include "startup/machine_setup.h"

#include "display/palette.h"
#include "interaction/message_band.h"
#include "script/projector.h"
#include "sequence/default_image.h"

namespace projector {
namespace {

constexpr int kCalibrationTries = 20;  // counted down before each attempt: 19 attempts
constexpr uint16_t kMostMeasurementSpread = 0x100;
constexpr uint16_t kFallbackBlocksPerTick = 3535;  // a 386 at 25 MHz
constexpr int kNormalSpeedShift = 4;               // normalSpeed = calibratedCount / 16
constexpr uint16_t kMostFrameTiming = 500;
constexpr int kMultitaskerVariable = 23;

// Clears messageReturns however the message ends (Escape leaves through the exit path).
struct ReturningMessage {
  explicit ReturningMessage(Projector& p) : p_(p) { p_.messageReturns = true; }
  ~ReturningMessage() { p_.messageReturns = false; }
  Projector& p_;
};

}  // namespace

uint16_t measureDelayBlocks(Projector& p) {
  return p.host.machine->measureDelayBlocks();
}

bool calibrateDelayLoop(Projector& p) {
  DelayValues& d = p.pacer.delays;
  d.calibratedCount = 0;
  d.frameDelayCount = 0;
  for (int tries = kCalibrationTries; --tries != 0;) {
    const uint16_t a = measureDelayBlocks(p);
    const uint16_t b = measureDelayBlocks(p);
    const uint16_t spread = a > b ? static_cast<uint16_t>(a - b) : static_cast<uint16_t>(b - a);
    if (spread > kMostMeasurementSpread) continue;
    // The mean is taken without the 16-bit wrap of the sum: a host may measure a fast
    // machine above 32,767 blocks per tick, where a wrapped sum would give nonsense.
    const auto mean = static_cast<uint16_t>((static_cast<uint32_t>(a) + b) >> 1);
    d.calibratedCount = mean;
    d.frameDelayCount = mean;
    break;
  }
  const bool measured = d.calibratedCount != 0;
  if (!measured) {
    d.calibratedCount = kFallbackBlocksPerTick;
    d.frameDelayCount = kFallbackBlocksPerTick;
  }
  d.normalSpeed = static_cast<uint16_t>(d.calibratedCount >> kNormalSpeedShift);
  d.speedSetting = d.normalSpeed;
  return measured;
}

uint16_t scaleFrameDelayCount(uint16_t count, uint16_t percent) {
  if (percent == kFullTimingPercent) return count;
  const uint32_t p = percent > kMostFrameTiming ? kMostFrameTiming : percent;
  const uint32_t product = static_cast<uint32_t>(count / kFullTimingPercent) * p;
  return product > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(product);
}

void runMachineSetup(Projector& p) {
  // The current bank is the sequence everything works on: p.header() always refers to it.
  setStartPalette(p.screen);
  if (p.host.machine->multitaskerRunning()) p.variables.setNumber(kMultitaskerVariable, 1);
  if (!calibrateDelayLoop(p)) {
    ReturningMessage returning(p);
    showMessage(p.band, message::kDefaultTiming);
  }
  p.pacer.delays.frameDelayCount =
      scaleFrameDelayCount(p.pacer.delays.frameDelayCount, p.options.frameTimingPercent);
  writeEmptySequenceState(p.header());
}

}  // namespace projector
