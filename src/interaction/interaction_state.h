#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace projector {

// The 16-byte drive-and-8.3 name the file layer opens:
// drive, ':', stem padded to 8, '.', extension padded to 3, then a zero byte.
struct FileNameBuffer {
  static constexpr std::size_t kBytes = 16;
  static constexpr std::size_t kDrive = 0;
  static constexpr std::size_t kStem = 2;
  static constexpr std::size_t kDot = 10;
  static constexpr std::size_t kExtension = 11;
  static constexpr std::size_t kExtensionEnd = 14;  // one past the extension's 3 bytes
  std::array<uint8_t, kBytes> bytes = {'C', ':', 'T', 'E', 'S', 'T', ' ', ' ',
                                       ' ', ' ', '.', 'S', 'E', 'Q', 0,   0};
  // The text up to the first zero byte, from byte `from` on.
  std::string text(std::size_t from = 0) const {
    std::string s;
    for (std::size_t i = from; i < kBytes && bytes[i] != 0; ++i)
      s.push_back(static_cast<char>(bytes[i]));
    return s;
  }
};

// The numbered message texts; entries 1 and 33 carry fields that are rewritten before use.
struct MessageTable {
  static constexpr int kCount = 37;
  MessageTable();
  std::array<std::string, kCount> texts;
};

// Pending scan codes, oldest first, ended by 0xFF; at most 120.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 120;
  static constexpr uint8_t kEnd = 0xFF;
  KeyQueue() { codes_.fill(kEnd); }
  bool empty() const { return codes_[0] == kEnd; }
  std::size_t size() const {
    std::size_t n = 0;
    while (n < kCapacity && codes_[n] != kEnd) ++n;
    return n;
  }
  uint8_t head() const { return codes_[0]; }
  // Appends a code; false (and nothing changes) when the queue is full or the code is 0xFF.
  bool push(uint8_t code) {
    const std::size_t n = size();
    if (n >= kCapacity || code == kEnd) return false;
    codes_[n] = code;
    codes_[n + 1] = kEnd;
    return true;
  }
  void pop() {
    if (empty()) return;
    for (std::size_t i = 0; i < kCapacity; ++i) codes_[i] = codes_[i + 1];
    codes_[kCapacity] = kEnd;
  }
  void clear() { codes_.fill(kEnd); }
  const std::array<uint8_t, kCapacity + 1>& codes() const { return codes_; }

 private:
  std::array<uint8_t, kCapacity + 1> codes_{};
};

}  // namespace projector
