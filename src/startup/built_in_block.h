#pragma once
// The built-in data block: its bytes (generated at build time), its integrity check and the
// items the engine reads from it. Every reader takes the bytes as an argument, so a damaged
// copy can be checked and read exactly like the real block.

#include <cstdint>
#include <span>
#include <string_view>

#include "startup/built_in/block_layout.h"

namespace projector {

// The block as the build generated it.
std::span<const uint8_t> builtInDataBlock();

// CRC-16/ARC over the whole block, with the filler in place of the stored digest, driven by
// the block's own table. A block of the wrong size gives a value that cannot match.
uint16_t computeBlockDigest(std::span<const uint8_t> block);
uint16_t storedBlockDigest(std::span<const uint8_t> block);
bool builtInBlockIntact(std::span<const uint8_t> block);

// A text of the block, up to its zero byte; empty when the directory points outside.
std::string_view builtInText(std::span<const uint8_t> block, built_in::Text text);
// The block's script area (empty when the block is too short to hold it).
std::span<const uint8_t> builtInScriptArea(std::span<const uint8_t> block);

}  // namespace projector
