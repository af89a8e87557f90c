#pragma once
// The page's own settings that reach the engine as text: the key script of the deterministic
// mode, written in the page's address as TIME:KEY,TIME:KEY, and its end time in milliseconds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_host.h"

namespace projector {

// The keys of "TIME:KEY,TIME:KEY" (the native key script's times and names); on a bad item,
// nothing, with `error` naming it.
std::optional<std::vector<TimedKey>> keysOfQuery(std::string_view text, std::string& error);

// Milliseconds as the key script writes them ("1500", "1500.5"), as microseconds.
std::optional<uint64_t> microsOfMillis(std::string_view text);

}  // namespace projector
