#pragma once
// Messages of this player beyond the numbered table of 37: refusals of script values that
// the table has no words for. Their numbers lie above every operating-system error number,
// so a file error can never show one of these texts.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace projector {

namespace extra_message {
// A LET target or operand code that names no variable (odd, 0, or above 0x44).
inline constexpr uint16_t kNoSuchLetVariable = 256;
// An IF variable number outside 1..34.
inline constexpr uint16_t kNoSuchIfVariable = 257;
}  // namespace extra_message

struct ExtraMessage {
  uint16_t number;
  std::string_view text;
};

inline constexpr std::array<ExtraMessage, 2> kExtraMessages = {{
    {extra_message::kNoSuchLetVariable, "NO SUCH VARIABLE IN LET STATEMENT"},
    {extra_message::kNoSuchIfVariable, "NO SUCH VARIABLE IN IF STATEMENT"},
}};

// The text of a message above the numbered table, or nothing for a number without one.
inline std::optional<std::string_view> extraMessageText(uint16_t number) {
  for (const ExtraMessage& m : kExtraMessages)
    if (m.number == number) return m.text;
  return std::nullopt;
}

}  // namespace projector
