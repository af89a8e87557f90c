/*
 * Checks the arithmetic between microseconds and BIOS ticks, the length of delay units, and waits
 * counted in ticks. The tests that need a pacer build a whole projector and set its calibration or
 * speed by hand.
 */
#include <gtest/gtest.h>

#include "support/test_projector.h"
#include "timing/pacer.h"

namespace projector {
namespace {

TEST(Clock, BiosTicksAndTheirFirstMicrosecondAgree) {
  // A tick lasts about 54925.4 microseconds, so 54925 still lies in tick 0 and 54926 in tick 1.
  EXPECT_EQ(biosTicksAt(0), 0u);
  EXPECT_EQ(biosTicksAt(54925), 0u);
  EXPECT_EQ(biosTicksAt(54926), 1u);
  for (uint64_t tick : {1ull, 18ull, 1000ull, 1573040ull}) {
    EXPECT_EQ(biosTicksAt(microsOfBiosTick(tick)), tick);
    EXPECT_EQ(biosTicksAt(microsOfBiosTick(tick) - 1), tick - 1);
  }
}

TEST(Timing, DelayUnitIsAbout1Of512TickAtFullSpeedCalibration) {
  testing::TestProjector t;
  Projector& p = t.p();
  p.pacer.delays.calibratedCount = 3535;
  p.header().setDelayLoopCount(3535 / 16);
  // One tick holds 32 * 3535 passes = 512 units of 220.9375; 512 units of 220 fall just short.
  EXPECT_NEAR(
      static_cast<double>(delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 512)),
      54925.4 * 220 / 220.9375, 2.0);
  EXPECT_EQ(delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 0),
            delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 1));
  p.header().setDelayLoopCount(1);
  EXPECT_EQ(delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 200), 0u);
}

TEST(Timing, WaitTicksEndsAtTheTickBoundaryAndNotAtAllWhenAccelerated) {
  testing::TestProjector t;
  Projector& p = t.p();
  p.pacer.delays.speedSetting = 220;
  // The wait starts inside tick 0, so ending exactly where tick 2 begins shows that it counts
  // boundaries, not two full ticks from 1000.
  t.host.sleepUntilMicros(1000);
  waitTicks(p.pacer, 2);
  EXPECT_EQ(biosTicksAt(p.now()), 2u);
  EXPECT_EQ(p.now(), microsOfBiosTick(2));
  p.pacer.delays.speedSetting = 1;
  const uint64_t before = p.now();
  waitTicks(p.pacer, 100);
  EXPECT_EQ(p.now(), before);
}

}  // namespace
}  // namespace projector
