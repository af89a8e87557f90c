#pragma once
// The speaker's square-wave tone generator. Each event carries the host clock's time, so the
// synthesiser behind it can place every level change exactly.

#include <cstdint>

namespace projector {

class ToneGenerator {
 public:
  virtual ~ToneGenerator() = default;
  // Square wave of 1,193,182 / divisor Hz (a divisor of 0 counts as 65,536).
  virtual void setDivisor(uint16_t divisor, uint64_t atMicros) = 0;
  virtual void speakerOn(uint64_t atMicros) = 0;
  virtual void speakerOff(uint64_t atMicros) = 0;
};

}  // namespace projector
