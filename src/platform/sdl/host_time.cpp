#include "platform/sdl/host_time.h"

namespace projector {
namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

int64_t nanosOf(const timespec& t) {
  return int64_t{t.tv_sec} * kNanosPerSecond + t.tv_nsec;
}

}  // namespace

HostTime::HostTime() {
  clock_gettime(CLOCK_MONOTONIC, &start_);
}

uint64_t HostTime::nowMicros() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t elapsed = nanosOf(now) - nanosOf(start_);
  return elapsed <= 0 ? 0 : static_cast<uint64_t>(elapsed / 1000);
}

void HostTime::sleepUntil(uint64_t micros) const {
  const int64_t target = nanosOf(start_) + static_cast<int64_t>(micros) * 1000;
  timespec deadline{};
  deadline.tv_sec = static_cast<time_t>(target / kNanosPerSecond);
  deadline.tv_nsec = static_cast<long>(target % kNanosPerSecond);
  // A signal (the interrupt key) cuts the sleep short; callers sleep in a loop that looks
  // at the signal before it sleeps again.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
}

}  // namespace projector
