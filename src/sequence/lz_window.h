#pragma once
#include <array>
#include <cstdint>

namespace projector {

// The ring of the LZSS decoder: zero at start and never cleared while the program runs, so a
// second LZSS file starts with what the first one left. Only the write position is reset.
struct LzWindow {
  static constexpr uint16_t kSize = 4096;
  static constexpr uint16_t kMask = 0xFFF;
  std::array<uint8_t, kSize> ring{};
  uint16_t writePosition = 1;
};

}  // namespace projector
