#pragma once
// Typed access to the sequence header that lies at the start of a bank. The header is both the
// loaded file's header and the shared working state of the player, so it is never copied out:
// every accessor reads or writes the bank bytes directly.

#include <cstddef>
#include <cstdint>
#include <span>

#include "sequence/bank.h"

namespace projector {

namespace header_offset {
#define HEADER_FIELD(name, Name, offset, type) inline constexpr uint16_t name = offset;
#define HEADER_BLOCK(name, Name, offset, length) inline constexpr uint16_t name = offset;
#include "sequence/header_fields.def"
#undef HEADER_FIELD
#undef HEADER_BLOCK
}  // namespace header_offset

namespace header_length {
#define HEADER_FIELD(name, Name, offset, type) inline constexpr uint16_t name = sizeof(type);
#define HEADER_BLOCK(name, Name, offset, length) inline constexpr uint16_t name = length;
#include "sequence/header_fields.def"
#undef HEADER_FIELD
#undef HEADER_BLOCK
}  // namespace header_length

// Last header byte the player reads; a frame table or image area never starts before it.
inline constexpr uint16_t kHeaderEnd = 0x252;

class SequenceHeader {
 public:
  explicit SequenceHeader(Bank& bank) : bank_(&bank) {}

#define HEADER_FIELD(name, Name, offset, type)                 \
  type name() const {                                          \
    return static_cast<type>(read<sizeof(type)>(offset));      \
  }                                                            \
  void set##Name(type value) {                                 \
    write<sizeof(type)>(offset, static_cast<uint16_t>(value)); \
  }
#define HEADER_BLOCK(name, Name, offset, length)                             \
  std::span<uint8_t, length> name() {                                        \
    return std::span<uint8_t, length>(bank_->data() + offset, length);       \
  }                                                                          \
  std::span<const uint8_t, length> name() const {                            \
    return std::span<const uint8_t, length>(bank_->data() + offset, length); \
  }
#include "sequence/header_fields.def"
#undef HEADER_FIELD
#undef HEADER_BLOCK

  Bank& bank() const {
    return *bank_;
  }

 private:
  template <std::size_t Width>
  uint16_t read(uint16_t offset) const {
    if constexpr (Width == 1) {
      return bank_->byte(offset);
    } else {
      return bank_->word(offset);
    }
  }
  template <std::size_t Width>
  void write(uint16_t offset, uint16_t value) {
    if constexpr (Width == 1) {
      bank_->setByte(offset, static_cast<uint8_t>(value));
    } else {
      bank_->setWord(offset, value);
    }
  }
  Bank* bank_;
};

}  // namespace projector
