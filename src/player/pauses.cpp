#include "player/pauses.h"

#include "interaction/key_check.h"
#include "player/player.h"
#include "timing/pacer.h"

namespace projector {
namespace {

constexpr uint16_t kTicksPerStep = 9;
constexpr uint16_t kShortPauseTicks = 4;
constexpr uint16_t kFullPercent = 100;
constexpr uint32_t kStepsAtFullLength = 20;
constexpr uint32_t kWeightBeyondFullLength = 16;
constexpr uint8_t kKeyEndsPauseFromDelay = 50;

// False while the accelerator is on: a pause then takes no time and is not counted.
bool pauseStarts(Player& p) {
  if (p.header().delayLoopCount() == 1) return false;
  ++p.stats.counts.pauses;
  return true;
}

// One step of the pause has passed; true when it was the last.
bool lastStepDone(SequenceHeader h) {
  h.setWaitCount(static_cast<uint16_t>(h.waitCount() - 1));
  return h.waitCount() == 0;
}

void setPauseLength(Player& p, uint8_t delay) {
  SequenceHeader h = p.header();
  const PauseLength length = pauseLength(delay, h.pausePercent());
  h.setWaitCount(length.waitCount);
  h.setWaitTicks(length.waitTicks);
}

}  // namespace

PauseLength pauseLength(uint8_t delay, uint16_t pausePercent) {
  uint32_t n = delay;
  if (pausePercent != kFullPercent) n = n * pausePercent / kFullPercent;
  n /= 10;
  if (n == 0) n = 1;
  // Each step beyond the 20th counts 17 times, so the longest delays give very long pauses.
  if (n > kStepsAtFullLength) n += kWeightBeyondFullLength * (n - kStepsAtFullLength);
  // waitCount is a 16-bit word.
  return {static_cast<uint16_t>(n & 0xFFFF), kTicksPerStep};
}

void pauseFrame(Player& p) {
  if (!p.options.interruptiblePauses) {
    timedPause(p);
  } else if (p.header().frameDelay() >= kKeyEndsPauseFromDelay) {
    waitFrame(p);
  } else {
    timedPause(p);
  }
}

void waitFrame(Player& p) {
  if (!p.options.keyboardEnabled)
    timedPause(p);
  else
    keyPause(p);
}

void timedPause(Player& p) {
  if (!pauseStarts(p)) return;
  SequenceHeader h = p.header();
  const uint8_t delay = h.frameDelay();
  if (delay == 0) {
    h.setWaitTicks(kShortPauseTicks);
    h.setWaitCount(1);
  } else {
    setPauseLength(p, delay);
  }
  for (;;) {
    waitTicks(p.pacer, h.waitTicks());
    // The short pause of delay 0 does not look at the keyboard.
    if (h.waitTicks() != kShortPauseTicks && checkKeys(p.keyCheck)) return;
    if (lastStepDone(h)) return;
  }
}

void keyPause(Player& p) {
  if (!pauseStarts(p)) return;
  SequenceHeader h = p.header();
  const uint8_t delay = h.frameDelay();
  if (delay == 0) {
    p.host.keyboard->waitForKey();
    (void)checkKeys(p.keyCheck);
    return;
  }
  setPauseLength(p, delay);
  for (;;) {
    waitTicks(p.pacer, kTicksPerStep);
    if (p.host.keyboard->keyWaiting()) {
      (void)checkKeys(p.keyCheck);
      return;
    }
    if (lastStepDone(h)) return;
  }
}

}  // namespace projector
