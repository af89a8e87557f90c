#pragma once
// A small repeatable random sequence, so that the pictures are the same on every build.
#include <cstdint>

namespace demo {

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  int below(int n) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t state_;
};

}  // namespace demo
