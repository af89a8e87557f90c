#pragma once
// The off-screen planar store of rectangles: four planes of 38,400 bytes, each one array that
// the five work areas divide. Offsets come from header fields, so every access is checked:
// reads outside a plane give 0 and writes outside a plane are dropped.

#include <array>
#include <cstdint>

namespace projector {

class ScreenBuffer {
 public:
  static constexpr uint32_t kPlaneBytes = 38400;
  static constexpr uint32_t kAreaBytes = 7680;

  uint8_t byte(int plane, uint32_t offset) const {
    return offset < kPlaneBytes ? planes_[plane & 3][offset] : 0;
  }
  void setByte(int plane, uint32_t offset, uint8_t value) {
    if (offset < kPlaneBytes) planes_[plane & 3][offset] = value;
  }
  uint8_t* plane(int k) { return planes_[k & 3].data(); }
  const uint8_t* plane(int k) const { return planes_[k & 3].data(); }
  // How many of `length` bytes from `offset` lie inside a plane.
  static uint32_t fitting(uint32_t offset, uint32_t length) {
    if (offset >= kPlaneBytes) return 0;
    return length < kPlaneBytes - offset ? length : kPlaneBytes - offset;
  }

 private:
  std::array<std::array<uint8_t, kPlaneBytes>, 4> planes_{};
};

struct PaletteShadows {
  static constexpr std::size_t kRecordBytes = 70;
  std::array<uint8_t, kRecordBytes> paletteShadow{};  // the last palette record applied
  std::array<uint8_t, 48> dacShadow{};                // the 16 DAC colours in force
};

}  // namespace projector
