#pragma once
// The keyboard's own buffer, as the BIOS keeps it: room for 15 keys, a key that arrives when
// it is full is lost.

#include <array>
#include <cstddef>

#include "host/keyboard.h"

namespace projector {

class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  // False when the key was lost to a full buffer.
  bool push(KeyPress key) {
    if (count_ == kCapacity) return false;
    keys_[(first_ + count_++) % kCapacity] = key;
    return true;
  }
  KeyPress front() const { return keys_[first_]; }
  void clear() { first_ = count_ = 0; }
  void pop() {
    if (count_ == 0) return;
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }

 private:
  std::array<KeyPress, kCapacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace projector
