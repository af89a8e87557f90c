/*
 * Checksums the visible picture by feeding its plane bytes through one table-driven CRC-32, whose
 * running value carries over from plane to plane.
 */
#include "display/page_crc.h"

#include <array>
#include <cstddef>

namespace projector {
namespace {

// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320), one byte at a time.
class Crc32 {
 public:
  void add(const uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      value_ = kTable[(value_ ^ bytes[i]) & 0xFF] ^ (value_ >> 8);
  }
  uint32_t value() const { return ~value_; }

 private:
  static constexpr std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  // Starts at all ones; value() returns the inverse without storing it, so add() could still
  // continue afterwards.
  uint32_t value_ = 0xFFFFFFFFu;
};

}  // namespace

uint32_t visiblePageCrc(const PlanarDisplay& display, DisplayKind kind) {
  // 38400 bytes per plane on VGA and 28000 on EGA, so the staging rows from 38400 on never count.
  const auto bytes = static_cast<std::size_t>(visibleRows(kind) * kBytesPerRow);
  Crc32 crc;
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k) crc.add(display.plane(k).data(), bytes);
  return crc.value();
}

}  // namespace projector
