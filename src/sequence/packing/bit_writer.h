#pragma once
// Writes bit fields most significant bit first, with no alignment between fields.

#include <cstdint>
#include <vector>

namespace projector::packing {

class BitWriter {
 public:
  void put(uint32_t value, uint32_t bits) {
    accumulator_ = (accumulator_ << bits) | (value & ((1ull << bits) - 1));
    pending_ += bits;
    while (pending_ >= 8) {
      pending_ -= 8;
      bytes_.push_back(static_cast<uint8_t>(accumulator_ >> pending_));
    }
  }
  // Pads the last byte with zero bits and hands over the bytes.
  std::vector<uint8_t> finish() {
    if (pending_ > 0) put(0, 8 - pending_);
    return std::move(bytes_);
  }

 private:
  uint64_t accumulator_ = 0;
  uint32_t pending_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace projector::packing
