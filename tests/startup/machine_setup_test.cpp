/*
 * Checks how startup calibrates the delay loop and turns the measured count into the frame delay.
 * The calibration tests hand measurements to the fake host and read the results from the pacer's
 * delays, while the setup tests go through runMachineSetup and also look at the message, variable
 * 23 and the sequence header.
 */
#include <gtest/gtest.h>

#include "startup/machine_setup.h"
#include "support/fake_machine.h"

namespace projector {
namespace {

using testing::FakeRun;

// The count is divided by 100 before it is multiplied, so the remainder is lost: 3535 at 99 gives
// 35 * 99 = 3465, and 99 at 50 gives 0. Exactly 100 percent keeps the count unchanged, percentages
// above 500 act as 500, and 132 * 500 = 66000 stops at 0xFFFF.
TEST(FrameTiming, PercentageArithmeticAndItsBounds) {
  struct Case {
    uint16_t count, percent, expected;
  };
  const Case cases[] = {
      {3535, 100, 3535},    {3535, 99, 3465},     {3535, 600, 17500},  {3535, 500, 17500},
      {16000, 500, 0xFFFF}, {3535, 1, 35},        {99, 50, 0},         {65535, 100, 65535},
      {6553, 1000, 32500},  {13200, 500, 0xFFFF}, {13199, 500, 65500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scaleFrameDelayCount(c.count, c.percent), c.expected)
        << c.count << " at " << c.percent << "%";
}

TEST(Calibration, HeadlessMeasuresTheDefaultWithoutAMessage) {
  FakeRun r;
  Projector& p = r.p();
  EXPECT_TRUE(calibrateDelayLoop(p));
  EXPECT_EQ(p.pacer.delays.calibratedCount, 3535);
  EXPECT_EQ(p.pacer.delays.frameDelayCount, 3535);
  // A sixteenth of the count, rounded down: 3535 / 16 = 220.
  EXPECT_EQ(p.pacer.delays.normalSpeed, 220);
  EXPECT_EQ(p.pacer.delays.speedSetting, 220);
}

// Measurements are taken in pairs. 1000 and 1300 are too far apart; 2000 and 2256 differ by 256
// and still agree, giving the average 2128 and the speed 2128 / 16 = 133.
TEST(Calibration, RetriesUntilTwoMeasurementsAgree) {
  FakeRun r;
  r.host.measurements = {1000, 1300, 2000, 2256, 2257};
  EXPECT_TRUE(calibrateDelayLoop(r.p()));
  EXPECT_EQ(r.host.measured, 4u);
  EXPECT_EQ(r.p().pacer.delays.calibratedCount, 2128);
  EXPECT_EQ(r.p().pacer.delays.normalSpeed, 133);
}

// The sum, 80100, does not fit in 16 bits, so the average has to be formed in a wider type.
TEST(Calibration, WideMeasurementsAverageWithoutWrapping) {
  FakeRun r;
  r.host.measurements = {40000, 40100};
  EXPECT_TRUE(calibrateDelayLoop(r.p()));
  EXPECT_EQ(r.p().pacer.delays.calibratedCount, 40050);
}

TEST(Calibration, FallsBackAfterNineteenDisagreeingAttempts) {
  FakeRun r;
  for (int i = 0; i < 19; ++i) {
    r.host.measurements.push_back(1000);
    r.host.measurements.push_back(2000);
  }
  r.host.measurements.push_back(5000);  // a 20th attempt would agree; there is none
  EXPECT_FALSE(calibrateDelayLoop(r.p()));
  EXPECT_EQ(r.host.measured, 38u);
  EXPECT_EQ(r.p().pacer.delays.calibratedCount, 3535);
  EXPECT_EQ(r.p().pacer.delays.frameDelayCount, 3535);
  EXPECT_EQ(r.p().pacer.delays.speedSetting, 220);

  // Two zeros agree with each other, yet a zero count is refused and the default is used.
  FakeRun zero;
  zero.host.measurements = {0};
  EXPECT_FALSE(calibrateDelayLoop(zero.p()));
  EXPECT_EQ(zero.p().pacer.delays.calibratedCount, 3535);
}

TEST(MachineSetup, FallbackShowsTheTimingMessageAndContinues) {
  HeadlessSettings settings;
  settings.keys = {{0, {0x1C, 0x0D}}};  // Enter
  FakeRun r(DisplayKind::Vga, settings);
  r.host.measurements = {0};
  runMachineSetup(r.p());
  EXPECT_EQ(r.p().stats.message, 36);
  EXPECT_FALSE(r.p().messageReturns);
  EXPECT_EQ(r.p().pacer.delays.calibratedCount, 3535);
}

TEST(MachineSetup, PercentMultitaskerAndEmptySequence) {
  FakeRun r;
  Projector& p = r.p();
  p.options.frameTimingPercent = 99;
  r.host.multitasker = true;
  runMachineSetup(p);
  EXPECT_EQ(p.pacer.delays.calibratedCount, 3535);
  EXPECT_EQ(p.pacer.delays.frameDelayCount, 3465);
  EXPECT_EQ(p.pacer.delays.normalSpeed, 220);  // without the percentage
  EXPECT_EQ(p.variables.number(23), 1);
  EXPECT_FALSE(p.variables.isString(23));
  // An empty frame table ends one below its own start.
  SequenceHeader h = p.header();
  EXPECT_EQ(h.frameTableOffset(), 0x230);
  EXPECT_EQ(h.frameTableLast(), 0x22F);
  EXPECT_EQ(h.imageRecordsStart(), 0x231);
  EXPECT_EQ(h.dataLast(), 0x232);
  EXPECT_EQ(h.firstFrame(), 1);  // untouched
  EXPECT_EQ(h.lastFrame(), 42);  // untouched
  EXPECT_EQ(h.tempo(), 0x80);    // the default header stays
  // The start palette was loaded first.
  EXPECT_EQ(p.screen.video.dacEntry(5), (std::array<uint8_t, 3>{63, 31, 0}));

  FakeRun plain;
  runMachineSetup(plain.p());
  EXPECT_EQ(plain.p().variables.number(23), 0);
}

}  // namespace
}  // namespace projector
