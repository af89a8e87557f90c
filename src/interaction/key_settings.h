#pragma once
// How keys act on the show, set by the key commands of the script and read by the keyboard
// check and the player.

#include <array>
#include <cstddef>
#include <cstdint>

namespace projector {

// How keys act on the show, set by the key commands of the script.
struct ScriptKeySettings {
  static constexpr uint8_t kEnd = 0xFF;          // ends the list
  static constexpr uint8_t kEveryKey = 0xFE;     // first byte: every key is enabled
  static constexpr std::size_t kCapacity = 130;  // 129 codes (0x00..0x80) and the end mark

  bool scriptKeysOn = false;
  bool scriptExitKeyActive = true;
  bool scriptExitKeyQuits = true;
  std::array<uint8_t, kCapacity> enabledKeys = [] {
    std::array<uint8_t, kCapacity> list{};
    list.fill(kEnd);
    return list;
  }();
  bool keyEventPending = false;
};

}  // namespace projector
