#pragma once
// The one time base of the program: the host clock. Hosts present the picture and poll their
// input inside these calls, and may throw QuitRequest (host/run_end.h) from any of them.

#include <cstdint>

namespace projector {

// Products of microseconds and timer rates need more than 64 bits for long runs.
__extension__ typedef unsigned __int128 WideUnsigned;

// The PC timer: 1,193,182 Hz divided by 65,536 gives the BIOS tick (about 18.2 per second).
inline constexpr uint64_t kTimerHz = 1193182;
inline constexpr uint64_t kTimerTicksPerBiosTick = 65536;

// BIOS ticks that have passed at a time given in microseconds since the start of the run.
inline uint64_t biosTicksAt(uint64_t micros) {
  return static_cast<uint64_t>((static_cast<WideUnsigned>(micros) * kTimerHz) /
                               (static_cast<WideUnsigned>(kTimerTicksPerBiosTick) * 1000000));
}
// The first microsecond at which the BIOS tick count has reached `tick`.
inline uint64_t microsOfBiosTick(uint64_t tick) {
  const WideUnsigned numerator = static_cast<WideUnsigned>(tick) * kTimerTicksPerBiosTick * 1000000;
  return static_cast<uint64_t>((numerator + kTimerHz - 1) / kTimerHz);
}

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since the start of the run: real on the desktop, virtual headless.
  virtual uint64_t nowMicros() = 0;
  // Returns at (or after) the deadline. Sleeps on the desktop; advances virtual time headless.
  virtual void sleepUntilMicros(uint64_t deadline) = 0;
  // The time a piece of work costs on the machine being modelled (a show-script record).
  // Headless time advances by it; on the desktop real time passes by itself.
  virtual void chargeWork(uint64_t micros) = 0;
};

}  // namespace projector
