#pragma once
// The argument bytes of one show-script record (everything after its opcode), read with
// bounds checks: a read past the record's end gives 0 and marks the arguments as short.

#include <cstddef>
#include <cstdint>
#include <span>

namespace projector {

// A record: its length word (counting itself), its opcode, then its arguments.
namespace script_record {
inline constexpr std::size_t kOpcodeOffset = 2;
inline constexpr std::size_t kHeaderBytes = 3;  // length word and opcode
}  // namespace script_record

class RecordArgs {
 public:
  explicit RecordArgs(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  uint8_t byte(std::size_t i) const {
    if (i >= bytes_.size()) {
      short_ = true;
      return 0;
    }
    return bytes_[i];
  }
  uint16_t word(std::size_t i) const { return static_cast<uint16_t>(byte(i) | (byte(i + 1) << 8)); }
  // A NumberOperand at i: a tag byte that is skipped, then a 16-bit number.
  uint16_t numberOperand(std::size_t i) const { return word(i + 1); }
  std::span<const uint8_t> bytes() const { return bytes_; }
  // True once any read went past the end of the record.
  bool wentShort() const { return short_; }

 private:
  std::span<const uint8_t> bytes_;
  mutable bool short_ = false;
};

}  // namespace projector
