#pragma once
#include <array>
#include <cstdint>

namespace projector {

inline constexpr std::size_t kScriptAreaBytes = 8007;
using ScriptArea = std::array<uint8_t, kScriptAreaBytes>;

struct InterpreterState {
  uint16_t currentRecord = 0;
  uint16_t nextRecord = 2;
};

// 34 slots of 81 bytes: byte 0 the kind (0 number, 1..80 string length), then the value.
class ScriptVariables {
 public:
  static constexpr int kCount = 34;
  static constexpr std::size_t kSlotBytes = 81;
  static constexpr std::size_t kMaxString = 80;
  using Slot = std::array<uint8_t, kSlotBytes>;

  static bool valid(int number) { return number >= 1 && number <= kCount; }
  Slot& slot(int number) { return slots_[static_cast<std::size_t>(number - 1)]; }
  const Slot& slot(int number) const { return slots_[static_cast<std::size_t>(number - 1)]; }

  uint16_t number(int n) const {
    const Slot& s = slot(n);
    return static_cast<uint16_t>(s[1] | (s[2] << 8));
  }
  bool isString(int n) const { return slot(n)[0] != 0; }
  // Writes only the 16-bit value (bytes 1 and 2), leaving the kind byte as it is.
  void writeNumberBytes(int n, uint16_t value) {
    Slot& s = slot(n);
    s[1] = static_cast<uint8_t>(value & 0xFF);
    s[2] = static_cast<uint8_t>(value >> 8);
  }
  void writeLowByte(int n, uint8_t value) { slot(n)[1] = value; }
  // The variable becomes that number (kind 0).
  void setNumber(int n, uint16_t value) {
    slot(n)[0] = 0;
    writeNumberBytes(n, value);
  }

 private:
  std::array<Slot, kCount> slots_{};
};

}  // namespace projector
