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
