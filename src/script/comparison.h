#pragma once
// The comparison codes of IF: unsigned 16-bit comparisons of a variable with a value.

#include <cstdint>
#include <optional>

namespace projector {

enum class Cmp : uint8_t { Eq = 0x1F, Le = 0x20, Lt = 0x21, Ge = 0x22, Gt = 0x23, Ne = 0x24 };

// Whether `variable <code> value` holds; nothing for a code that is no comparison.
inline std::optional<bool> compareWithCode(uint8_t code, uint16_t variable, uint16_t value) {
  switch (static_cast<Cmp>(code)) {
    case Cmp::Eq:
      return variable == value;
    case Cmp::Le:
      return variable <= value;
    case Cmp::Lt:
      return variable < value;
    case Cmp::Ge:
      return variable >= value;
    case Cmp::Gt:
      return variable > value;
    case Cmp::Ne:
      return variable != value;
  }
  return std::nullopt;
}

}  // namespace projector
