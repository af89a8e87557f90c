#pragma once
// When the desktop host takes the window's events and shows the page. Both happen at most
// once per refresh of the display, on a fixed time line (refresh k starts at k periods). A
// present costs real time, which the show must not pay: it is made while the show sleeps,
// in a sleep long enough to hold it, so that the delay it lies in absorbs it. Only a page that
// has found no such sleep for kStarvedMicros is shown at once (a show that hardly sleeps, or
// the accelerator), and waits with no end (a key wait) always have room.

#include <cstdint>

namespace projector {

class RefreshSchedule {
 public:
  static constexpr uint64_t kStarvedMicros = 40000;
  static constexpr uint64_t kFirstCostMicros = 2000;  // until a present has been measured

  explicit RefreshSchedule(uint64_t periodMicros) : period_(periodMicros == 0 ? 1 : periodMicros) {}

  uint64_t periodMicros() const { return period_; }
  uint64_t nextRefreshAfter(uint64_t now) const { return (now / period_ + 1) * period_; }

  // True once per refresh: the time to take the window's events.
  bool takeEventsNow(uint64_t now);
  // Whether to look at the page now (and show it if it has changed), for a caller that goes on
  // with the show in `roomMicros`.
  bool lookNow(uint64_t now, uint64_t roomMicros) const;
  // The page was shown, which took `costMicros`; or it had not changed.
  void shown(uint64_t now, uint64_t costMicros);
  void unchanged(uint64_t now);
  // The room a present needs: twice what presents have cost lately, and a little more.
  uint64_t budgetMicros() const { return 2 * costMicros_ + 500; }
  // When a sleep from `now` to `due` must wake before it ends: at the next refresh when the
  // page is still to be looked at (`pagePending`), else not before `due`. The host wakes a long
  // sleep for the window's events on its own.
  uint64_t wakeAt(uint64_t now, uint64_t due, bool pagePending) const;

 private:
  static constexpr uint64_t kNever = ~uint64_t{0};
  uint64_t period_;
  uint64_t eventsRefresh_ = kNever;
  uint64_t lookRefresh_ = kNever;
  uint64_t lookMicros_ = 0;
  uint64_t costMicros_ = kFirstCostMicros;
};

}  // namespace projector
