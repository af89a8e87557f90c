#pragma once
// One 64 KB bank of the sequence image. Every read and write is bounds-checked: a word that
// would straddle the end reads its missing byte as 0 and writes only the byte that fits.

#include <array>
#include <cstdint>
#include <span>

namespace projector {

class Bank {
 public:
  static constexpr uint32_t kSize = 65536;

  uint8_t byte(uint32_t offset) const { return offset < kSize ? bytes_[offset] : 0; }
  uint16_t word(uint32_t offset) const {
    return static_cast<uint16_t>(byte(offset) | (byte(offset + 1) << 8));
  }
  void setByte(uint32_t offset, uint8_t value) {
    if (offset < kSize) bytes_[offset] = value;
  }
  void setWord(uint32_t offset, uint16_t value) {
    setByte(offset, static_cast<uint8_t>(value & 0xFF));
    setByte(offset + 1, static_cast<uint8_t>(value >> 8));
  }

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  std::span<uint8_t> bytes() { return bytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // The bytes that the last load (and its expansion) made meaningful: [0, extent).
  // Frame entries and image records are read only inside it.
  uint32_t extent() const { return extent_; }
  void setExtent(uint32_t extent) { extent_ = extent < kSize ? extent : kSize; }
  bool holds(uint32_t offset, uint32_t length) const {
    return offset <= extent_ && length <= extent_ - offset;
  }

  void fill(uint8_t value) { bytes_.fill(value); }

 private:
  std::array<uint8_t, kSize> bytes_{};
  uint32_t extent_ = 0;
};

// The two banks: the current one, which every header field refers to, and the save bank.
// Banks travel whole, so a sequence always keeps all its bytes (and its extent) when moved.
class SequenceImage {
 public:
  Bank& current() { return banks_[currentIndex_]; }
  const Bank& current() const { return banks_[currentIndex_]; }
  Bank& save() { return banks_[1 - currentIndex_]; }
  const Bank& save() const { return banks_[1 - currentIndex_]; }

  void swapBanks() { currentIndex_ = 1 - currentIndex_; }
  void copyCurrentToSave() { save() = current(); }
  void copySaveToCurrent() { current() = save(); }

 private:
  std::array<Bank, 2> banks_{};
  int currentIndex_ = 0;
};

}  // namespace projector
