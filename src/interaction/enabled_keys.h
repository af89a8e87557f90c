#pragma once
// The list of scan codes that stop a play under KEYON: codes in the order they were enabled,
// ended by 0xFF, or a leading 0xFE that stands for every key.

#include <array>
#include <cstdint>

#include "interaction/key_settings.h"

namespace projector {

using EnabledKeyList = std::array<uint8_t, ScriptKeySettings::kCapacity>;

// Highest scan code a script may enable or disable one by one.
inline constexpr uint8_t kHighestListedKey = 0x80;
// ENABLE and DISABLE with this value mean every key.
inline constexpr uint8_t kAllKeysValue = 0xFF;

// True when the code is enabled: the list stands for every key, or holds the code.
bool keyIsEnabled(const EnabledKeyList& list, uint8_t code);
// Appends a code not yet listed. A list that begins with the every-key mark and already holds
// every code has no room left; a further code would change nothing, so it is not stored.
void enableKey(EnabledKeyList& list, uint8_t code);
// Removes a listed code, closing the gap; the every-key mark stays.
void disableKey(EnabledKeyList& list, uint8_t code);
void enableEveryKey(EnabledKeyList& list);
void disableEveryKey(EnabledKeyList& list);

}  // namespace projector
