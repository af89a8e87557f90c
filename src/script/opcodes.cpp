/*
 * Maps script opcodes and command names to their handlers by a linear search through one constant
 * table. Both lookups return a copy of the entry, or nothing when there is no match.
 */
#include "script/opcodes.h"

#include <array>

namespace projector {
namespace {

// Entries with a null handler do nothing, so a caller must test the handler before calling it.
// "END" appears twice, and a search by name finds the first, code 0x00. The array size must follow
// the list: a larger one would append entries with code 0 and an empty name.
constexpr std::array<OpcodeInfo, 23> kOpcodes = {{
    {opcode::kEnd, "END", nullptr},
    {opcode::kLoad, "LOAD", commandLoad},
    {opcode::kPlay, "PLAY", commandPlay},
    {opcode::kKeyOn, "KEYON", commandKeyOn},
    {opcode::kKeyOff, "KEYOFF", commandKeyOff},
    {opcode::kOnKey, "ONKEY", commandOnKey},
    {opcode::kGoto, "GOTO", commandGoto},
    {opcode::kSpeed, "SPEED", commandSpeed},
    {opcode::kLet, "LET", commandLet},
    {opcode::kNop, "NOP", nullptr},
    {opcode::kChain, "CHAIN", commandChain},
    {opcode::kIf, "IF", commandIf},
    {opcode::kPreload, "PRELOAD", commandPreload},
    {opcode::kRestore, "RESTORE", commandRestore},
    {opcode::kSwap, "SWAP", commandSwap},
    {opcode::kRange, "RANGE", commandRange},
    {opcode::kExitKeyOn, "EXITKEYON", commandExitKeyOn},
    {opcode::kExitKeyOff, "EXITKEYOFF", commandExitKeyOff},
    {opcode::kQuitOn, "QUITON", commandQuitOn},
    {opcode::kQuitOff, "QUITOFF", commandQuitOff},
    {opcode::kEnable, "ENABLE", commandEnable},
    {opcode::kDisable, "DISABLE", commandDisable},
    {opcode::kEndAlt, "END", nullptr},
}};

}  // namespace

std::optional<OpcodeInfo> findOpcode(uint8_t code) {
  for (const OpcodeInfo& info : kOpcodes)
    if (info.code == code) return info;
  return std::nullopt;
}

std::optional<OpcodeInfo> findOpcodeByName(std::string_view name) {
  for (const OpcodeInfo& info : kOpcodes)
    if (info.name == name) return info;
  return std::nullopt;
}

}  // namespace projector
