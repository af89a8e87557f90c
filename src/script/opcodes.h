#pragma once
// The opcode table of the show script.

#include <cstdint>
#include <optional>
#include <string_view>

#include "script/commands.h"

namespace projector {

namespace opcode {
inline constexpr uint8_t kEnd = 0x00;
inline constexpr uint8_t kEndAlt = 0xFF;
inline constexpr uint8_t kLoad = 0x03;
inline constexpr uint8_t kPlay = 0x04;
inline constexpr uint8_t kKeyOn = 0x06;
inline constexpr uint8_t kKeyOff = 0x07;
inline constexpr uint8_t kOnKey = 0x08;
inline constexpr uint8_t kGoto = 0x09;
inline constexpr uint8_t kSpeed = 0x0D;
inline constexpr uint8_t kLet = 0x0F;
inline constexpr uint8_t kNop = 0x10;
inline constexpr uint8_t kChain = 0x13;
inline constexpr uint8_t kIf = 0x16;
inline constexpr uint8_t kPreload = 0x20;
inline constexpr uint8_t kRestore = 0x21;
inline constexpr uint8_t kSwap = 0x22;
inline constexpr uint8_t kRange = 0x31;
inline constexpr uint8_t kExitKeyOn = 0x32;
inline constexpr uint8_t kExitKeyOff = 0x33;
inline constexpr uint8_t kQuitOn = 0x34;
inline constexpr uint8_t kQuitOff = 0x35;
inline constexpr uint8_t kEnable = 0x36;
inline constexpr uint8_t kDisable = 0x37;
}  // namespace opcode

struct OpcodeInfo {
  uint8_t code;
  std::string_view name;   // as the script language names the command
  CommandHandler handler;  // nullptr: does nothing (NOP, END)
};

// The entry of an opcode, or nothing for an opcode that is not in the table.
std::optional<OpcodeInfo> findOpcode(uint8_t code);
std::optional<OpcodeInfo> findOpcodeByName(std::string_view name);
inline bool isEndOpcode(uint8_t code) {
  return code == opcode::kEnd || code == opcode::kEndAlt;
}

}  // namespace projector
