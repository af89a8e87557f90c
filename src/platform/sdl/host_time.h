#pragma once
// The desktop's time base: the monotonic clock, counted in microseconds from the start of the
// run, and a sleep until an absolute point on it (so the lateness of one wake-up is never
// added to the next wait). Safe to read from the audio thread.

#include <cstdint>
#include <ctime>

namespace projector {

class HostTime {
 public:
  HostTime();
  uint64_t nowMicros() const;
  // Sleeps (never spins) until `micros`; a signal may end the sleep early.
  void sleepUntil(uint64_t micros) const;

 private:
  timespec start_{};
};

}  // namespace projector
