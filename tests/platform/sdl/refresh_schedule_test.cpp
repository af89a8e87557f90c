#include "platform/sdl/refresh_schedule.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

constexpr uint64_t kPeriod = 16667;
constexpr uint64_t kAll = ~uint64_t{0};

TEST(RefreshSchedule, EventsOncePerRefresh) {
  RefreshSchedule s(kPeriod);
  EXPECT_TRUE(s.takeEventsNow(100));
  EXPECT_FALSE(s.takeEventsNow(16000));
  EXPECT_TRUE(s.takeEventsNow(16667));
  EXPECT_FALSE(s.takeEventsNow(20000));
  EXPECT_EQ(s.nextRefreshAfter(16667), 33334u);
  EXPECT_EQ(s.nextRefreshAfter(16666), 16667u);
}

TEST(RefreshSchedule, PresentsInSleepsWithRoomAtMostOncePerRefresh) {
  RefreshSchedule s(kPeriod);
  ASSERT_EQ(s.budgetMicros(), 2 * RefreshSchedule::kFirstCostMicros + 500);
  EXPECT_FALSE(s.lookNow(1000, 0));  // the show goes on at once: not now
  EXPECT_FALSE(s.lookNow(1000, s.budgetMicros() - 1));
  EXPECT_TRUE(s.lookNow(1000, s.budgetMicros()));  // a sleep that holds a present
  s.shown(1000, 2000);
  EXPECT_FALSE(s.lookNow(5000, kAll));  // once per refresh, even with room
  EXPECT_TRUE(s.lookNow(17000, kAll));  // the next refresh
  EXPECT_FALSE(s.lookNow(17000, 0));
}

TEST(RefreshSchedule, APageWithoutRoomIsShownOnceStarved) {
  RefreshSchedule s(kPeriod);
  s.unchanged(0);
  EXPECT_FALSE(s.lookNow(RefreshSchedule::kStarvedMicros - 1, 0));
  EXPECT_TRUE(s.lookNow(RefreshSchedule::kStarvedMicros, 0));
}

// A sleep wakes before its end only to show a page still to be shown, at the next refresh.
TEST(RefreshSchedule, ASleepWakesEarlyOnlyForAPageToShow) {
  RefreshSchedule s(kPeriod);
  s.shown(1000, 2000);
  EXPECT_EQ(s.wakeAt(5000, 500000, false), 500000u);  // a long pause with nothing to show
  EXPECT_EQ(s.wakeAt(5000, kAll, false), kAll);       // a key wait
  EXPECT_EQ(s.wakeAt(5000, 500000, true), 16667u);    // the page at the next refresh
  EXPECT_EQ(s.wakeAt(5000, 9000, true), 9000u);       // or at the end, when that comes first
  EXPECT_EQ(s.wakeAt(5000, kAll, true), 16667u);
}

TEST(RefreshSchedule, TheBudgetFollowsWhatPresentsCost) {
  RefreshSchedule s(kPeriod);
  for (uint64_t i = 1; i <= 40; ++i) s.shown(i * kPeriod, 8000);
  EXPECT_GT(s.budgetMicros(), 15000u);
  for (uint64_t i = 41; i <= 80; ++i) s.shown(i * kPeriod, 200);
  EXPECT_LT(s.budgetMicros(), 1500u);
}

}  // namespace
}  // namespace projector
