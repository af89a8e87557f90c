/*
 * Checks the data block and reads items out of it, taking each 16-bit value low byte first. The
 * digest is worked out with the table inside the block and compared with the stored one. Texts and
 * the script area are views into the caller's bytes, so the block must outlive them.
 */
#include "startup/built_in_block.h"

namespace projector {
namespace {

using namespace built_in;

uint16_t wordAt(std::span<const uint8_t> block, std::size_t at) {
  if (at + 1 >= block.size()) return 0;
  return static_cast<uint16_t>(block[at] | (block[at + 1] << 8));
}

}  // namespace

uint16_t computeBlockDigest(std::span<const uint8_t> block) {
  // The complement differs from the stored digest in all 16 bits, so comparing the two fails.
  if (block.size() != kBlockBytes) return static_cast<uint16_t>(~storedBlockDigest(block));
  uint16_t crc = 0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    uint8_t b = block[i];
    // Both digest bytes count as the filler, low byte first, so the stored digest has no influence
    // on its own calculation.
    if (i == kDigestOffset) b = static_cast<uint8_t>(kDigestFiller & 0xFF);
    if (i == kDigestOffset + 1) b = static_cast<uint8_t>(kDigestFiller >> 8);
    const std::size_t index = (crc ^ b) & 0xFF;
    crc = static_cast<uint16_t>((crc >> 8) ^ wordAt(block, kCrcTableOffset + 2 * index));
  }
  return crc;
}

uint16_t storedBlockDigest(std::span<const uint8_t> block) {
  return wordAt(block, kDigestOffset);
}

bool builtInBlockIntact(std::span<const uint8_t> block) {
  return block.size() == kBlockBytes && computeBlockDigest(block) == storedBlockDigest(block);
}

std::string_view builtInText(std::span<const uint8_t> block, Text text) {
  const auto id = static_cast<std::size_t>(text);
  if (id >= kTextCount || block.size() < kTextsOffset + kTextsBytes) return {};
  const std::size_t start = wordAt(block, kTextDirectoryOffset + 2 * id);
  const std::size_t end = kTextsOffset + kTextsBytes;
  // Directory entries are offsets from the start of the block and must fall inside the text area;
  // the area's end also bounds the search for the zero byte.
  if (start < kTextsOffset || start >= end) return {};
  std::size_t stop = start;
  while (stop < end && block[stop] != 0) ++stop;
  return {reinterpret_cast<const char*>(block.data() + start), stop - start};
}

std::span<const uint8_t> builtInScriptArea(std::span<const uint8_t> block) {
  if (block.size() < kScriptOffset + kScriptBytes) return {};
  return block.subspan(kScriptOffset, kScriptBytes);
}

}  // namespace projector
