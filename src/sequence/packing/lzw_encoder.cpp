/*
 * Turns bytes into LZW codes, then lays those codes out as bytes, in two steps that need the same
 * packing. encodeLzwCodes follows the longest string its StringMap knows, emits that string's code
 * and enters the string one byte longer under the next free number. The packing matters already
 * there, because it caps the code numbers that packLzwCodes can later fit into two bytes.
 */
#include "sequence/packing/lzw_encoder.h"

#include <array>

#include "sequence/packing/multiplicative_hash.h"

namespace projector::packing {
namespace {

using namespace lzw;

// Open-addressed map from (code, next byte) to the code of the longer string.
class StringMap {
 public:
  static constexpr uint32_t kSlotBits = 17;
  // At most 32,512 strings are live between clears, under a quarter of the 131,072 slots, so every
  // probe run meets a free slot and both find and add end.
  static constexpr uint32_t kSlots = 1u << kSlotBits;

  // Slots of an older generation count as free, so a clear needs no wipe of the table.
  void clear() { ++generation_; }

  uint32_t find(uint32_t code, uint8_t byte) const {
    const uint32_t key = (code << 8) | byte;
    for (uint32_t slot = hash(key);; slot = (slot + 1) & (kSlots - 1)) {
      const Slot& s = slots_[slot];
      if (s.generation != generation_) return kNone;
      if (s.key == key) return s.code;
    }
  }

  void add(uint32_t code, uint8_t byte, uint32_t newCode) {
    const uint32_t key = (code << 8) | byte;
    uint32_t slot = hash(key);
    while (slots_[slot].generation == generation_) slot = (slot + 1) & (kSlots - 1);
    slots_[slot] = Slot{key, newCode, generation_};
  }

  static constexpr uint32_t kNone = UINT32_MAX;

 private:
  struct Slot {
    uint32_t key = 0;
    uint32_t code = 0;
    uint32_t generation = 0;
  };
  static uint32_t hash(uint32_t key) { return multiplicativeHash<kSlotBits>(key); }

  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
  // Starts at 1 because fresh slots carry 0 and must read as free.
  uint32_t generation_ = 1;
};

}  // namespace

std::vector<uint16_t> encodeLzwCodes(std::span<const uint8_t> input, CodePacking packing) {
  std::vector<uint16_t> codes;
  if (input.empty()) return codes;
  const uint32_t codeLimit =
      packing == CodePacking::Bytes6 ? kMaxTwoByteCodeSmallPacking : kMaxCodes;
  StringMap map;
  // Needs no reset on a clear: a code's length is written again before that code can become
  // current.
  std::vector<uint32_t> lengths(kMaxCodes, 1);
  uint32_t nextFree = kFirstFreeCode;
  uint32_t stringBytes = kFirstFreeCode;

  uint32_t current = input[0];
  for (size_t i = 1; i < input.size(); ++i) {
    const uint8_t byte = input[i];
    const uint32_t longer = map.find(current, byte);
    if (longer != StringMap::kNone) {
      current = longer;
      continue;
    }
    // For four bytes of 65 this emits 65 (256 becomes 65 65), then 256, and the last 65 follows
    // after the loop.
    codes.push_back(static_cast<uint16_t>(current));
    // The decoder adds this same string when it reads the next code; when that would pass a
    // limit, the table starts over instead.
    const uint32_t newLength = lengths[current] + 1;
    if (nextFree < codeLimit && stringBytes + newLength <= kMaxStringBytes) {
      map.add(current, byte, nextFree);
      lengths[nextFree++] = newLength;
      stringBytes += newLength;
    } else {
      codes.push_back(kClearCode);
      map.clear();
      nextFree = kFirstFreeCode;
      stringBytes = kFirstFreeCode;
    }
    current = byte;
  }
  codes.push_back(static_cast<uint16_t>(current));
  return codes;
}

std::vector<uint8_t> packLzwCodes(std::span<const uint16_t> codes, CodePacking packing) {
  std::vector<uint8_t> bytes;
  bytes.reserve(codes.size() * 2 + 1);
  auto word = [&](uint16_t code) {
    bytes.push_back(static_cast<uint8_t>(code >> 8));
    bytes.push_back(static_cast<uint8_t>(code & 0xFF));
  };
  for (const uint16_t code : codes) {
    if (packing == CodePacking::Words) {
      bytes.push_back(static_cast<uint8_t>(code & 0xFF));
      bytes.push_back(static_cast<uint8_t>(code >> 8));
      continue;
    }
    if (code == kClearCode) {
      word(code);
      continue;
    }
    // A lone 0xFF could run into a following 0xFE or 0xFF, so the code it would stand for
    // always takes two bytes.
    if (packing == CodePacking::Bytes7) {
      if (code < 0x7F) {
        bytes.push_back(static_cast<uint8_t>(0x80 | code));
      } else {
        word(code);
      }
      continue;
    }
    const uint16_t band = code >> 8;
    if (band <= 2 && (code & 0xFF) <= 0x3F && code != 0x23F) {
      // The top two bits hold band + 1, so they are never 00, which marks a two-byte code: 0x105
      // gives 0x85.
      bytes.push_back(static_cast<uint8_t>(((band + 1) << 6) | (code & 0x3F)));
    } else {
      word(code);
    }
  }
  if (packing == CodePacking::Words) bytes.push_back(0);
  return bytes;
}

}  // namespace projector::packing
