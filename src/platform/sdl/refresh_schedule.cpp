#include "platform/sdl/refresh_schedule.h"

namespace projector {

bool RefreshSchedule::takeEventsNow(uint64_t now) {
  const uint64_t refresh = now / period_;
  if (refresh == eventsRefresh_) return false;
  eventsRefresh_ = refresh;
  return true;
}

bool RefreshSchedule::lookNow(uint64_t now, uint64_t roomMicros) const {
  if (now / period_ == lookRefresh_) return false;
  return roomMicros >= budgetMicros() || now - lookMicros_ >= kStarvedMicros;
}

uint64_t RefreshSchedule::wakeAt(uint64_t now, uint64_t due, bool pagePending) const {
  if (!pagePending) return due;
  // The page was looked at in this refresh already, or this sleep has no room for a present:
  // the next refresh may show it.
  const uint64_t next = nextRefreshAfter(now);
  return next < due ? next : due;
}

void RefreshSchedule::shown(uint64_t now, uint64_t costMicros) {
  unchanged(now);
  // A running average over about eight presents.
  costMicros_ = (7 * costMicros_ + costMicros) / 8;
}

void RefreshSchedule::unchanged(uint64_t now) {
  lookRefresh_ = now / period_;
  lookMicros_ = now;
}

}  // namespace projector
