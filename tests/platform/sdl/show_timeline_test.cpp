#include "platform/sdl/show_timeline.h"

#include <gtest/gtest.h>

namespace projector {
namespace {

TEST(ShowTimeline, CatchesUpALateFrameAndStartsAnewAfterARealWait) {
  ShowTimeline t;
  t.anchor(1000);  // the picture came up at real 1000
  EXPECT_EQ(t.realAt(5000), 6000u);
  // A frame whose work took 3 ms too long: its wait ends late, the next deadline does not move.
  t.reach(5000, 9000);
  EXPECT_EQ(t.now(), 5000u);
  EXPECT_EQ(t.realAt(10000), 11000u);
  t.charge(50);  // a record's work, as headless
  EXPECT_EQ(t.now(), 5050u);
  // A key wait from virtual 5050 (real 6050) that ended at real 20050 lasted 14 ms.
  t.realWaitEnded(20050);
  EXPECT_EQ(t.now(), 19050u);
  EXPECT_EQ(t.realAt(20050), 21050u);
  // Far behind (the machine stalled): the rest of the show is shifted, not rushed.
  t.reach(30000, 31050 + ShowTimeline::kMostBehindMicros + 1);
  EXPECT_EQ(t.realAt(30000), 31050u + ShowTimeline::kMostBehindMicros + 1);
}

}  // namespace
}  // namespace projector
