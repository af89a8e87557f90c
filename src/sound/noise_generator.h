#pragma once
// The pitch source of the click bursts: a 16-bit state that restarts at 0 with every burst,
// so two bursts of one kind are the same sound.

#include <cstdint>

namespace projector {

inline constexpr uint32_t kToneGeneratorHz = 1193182;

class NoiseGenerator {
 public:
  NoiseGenerator(uint16_t lowestHz, uint16_t highestHz) : lowest_(lowestHz), highest_(highestHz) {}

  // Advances the state and gives the pitch of the step in Hz.
  uint16_t nextPitch() {
    constexpr uint16_t kIncrement = 0x9248;
    constexpr int kRotate = 3;
    const auto sum = static_cast<uint16_t>(state_ + kIncrement);
    state_ = static_cast<uint16_t>((sum >> kRotate) | (sum << (16 - kRotate)));
    const uint32_t span = highest_ >= lowest_ ? static_cast<uint32_t>(highest_ - lowest_) : 0;
    return static_cast<uint16_t>(lowest_ + ((span * state_) >> 16));
  }
  uint16_t state() const { return state_; }

 private:
  uint16_t lowest_;
  uint16_t highest_;
  uint16_t state_ = 0;
};

// The generator divisor of a pitch: 1,193,182 div pitch. A pitch too low for 16 bits (or 0)
// gives the lowest the generator has, divisor 0 (65,536).
inline uint16_t divisorOfPitch(uint32_t pitchHz) {
  if (pitchHz == 0) return 0;
  const uint32_t divisor = kToneGeneratorHz / pitchHz;
  return divisor > 0xFFFF ? 0 : static_cast<uint16_t>(divisor);
}

}  // namespace projector
