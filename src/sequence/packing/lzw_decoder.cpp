#include "sequence/packing/lzw_decoder.h"

#include <array>
#include <cstring>

namespace projector::packing {
namespace {

// A code's string is a run of bytes already written to the output. Its first eight bytes are
// kept with it as well: most strings are that short, and writing them from the table spares a
// load from output bytes stored a moment ago (a load that straddles several recent stores waits
// until they have all reached the cache).
struct StringEntry {
  uint64_t head;  // the first min(length, 8) bytes, the first in the lowest byte
  uint32_t offset;
  uint32_t length;
};

// Codes 0..255 have entries of their own too, made once, so that every code is read alike.
std::array<StringEntry, lzw::kMaxCodes>& stringTable() {
  thread_local std::array<StringEntry, lzw::kMaxCodes> table = [] {
    std::array<StringEntry, lzw::kMaxCodes> t{};
    for (uint32_t c = 0; c < lzw::kFirstFreeCode; ++c) t[c] = StringEntry{c, 0, 1};
    return t;
  }();
  return table;
}

// `head` with `byte` appended as byte `length` (nothing when the head is full).
inline uint64_t appended(uint64_t head, uint32_t length, uint8_t byte) {
  return length < 8 ? head | (uint64_t{byte} << (8 * length)) : head;
}

constexpr uint8_t kEscapeByte = 0xFF;

}  // namespace

StageResult buildLzwCodes(std::span<const uint8_t> input, lzw::CodePacking packing,
                          std::span<uint16_t> codes, uint32_t& codeCount) {
  using namespace lzw;
  codeCount = 0;
  const uint32_t size = static_cast<uint32_t>(input.size());
  StageResult result;
  uint32_t i = 0;
  auto push = [&](uint16_t code) { codes[codeCount++] = code; };
  if (packing == CodePacking::Words) {
    for (; i + 1 < size; i += 2) push(static_cast<uint16_t>(input[i] | (input[i + 1] << 8)));
    if (i < size) result = stageFault(0, StageFault::InputEnds, i);
  } else {
    while (i < size) {
      const uint8_t b = input[i];
      if (b == kEscapeByte && i + 1 < size && input[i + 1] >= 0xFE) {
        push(static_cast<uint16_t>(0xFF00 | input[i + 1]));
        i += 2;
        continue;
      }
      const bool oneByte = packing == CodePacking::Bytes7 ? (b & 0x80) != 0 : (b & 0xC0) != 0;
      if (oneByte) {
        push(packing == CodePacking::Bytes7
                 ? static_cast<uint16_t>(b & 0x7F)
                 : static_cast<uint16_t>((((b >> 6) - 1) << 8) | (b & 0x3F)));
        ++i;
        continue;
      }
      if (i + 1 >= size) {
        result = stageFault(0, StageFault::InputEnds, i);
        break;
      }
      push(static_cast<uint16_t>((b << 8) | input[i + 1]));
      i += 2;
    }
  }
  if (codeCount == 0 && result.ok()) result = stageFault(0, StageFault::EmptyCodeList, 0);
  for (uint32_t k = 0; k < kEndCodesAppended; ++k) push(kEndCode);
  return result;
}

StageResult decodeLzwCodes(std::span<const uint16_t> codes, StageOutput output) {
  using namespace lzw;
  uint8_t* out = output.data;
  const uint32_t outLimit = output.limit;
  const uint16_t* code = codes.data();
  const uint16_t* const codesEnd = code + codes.size();
  StringEntry* table = stringTable().data();
  uint32_t position = 0;
  uint32_t nextFree = kFirstFreeCode;
  uint32_t stringBytes = kFirstFreeCode;
  // The string written last; it always ends where the next one starts.
  uint64_t previousHead = 0;
  uint32_t previousLength = 0;
  // Codes below this take the common way: a string of the table after a first code, with room
  // for one more entry. 0 while the next code is a first one or the table is full, so that one
  // comparison sends every other case (first codes, clear and end codes, the code being
  // defined, a full table) the other way.
  uint32_t commonBelow = 0;

  const auto addEntry = [&](uint64_t head, uint32_t length) {
    const uint32_t newLength = previousLength + 1;
    table[nextFree++] =
        StringEntry{appended(previousHead, previousLength, static_cast<uint8_t>(head)),
                    position - previousLength, newLength};
    stringBytes += newLength;
    commonBelow = nextFree < kMaxCodes ? nextFree : 0;
    previousHead = head;
    previousLength = length;
    position += length;
  };

  while (code < codesEnd) {
    const uint16_t c = *code++;
    if (c < commonBelow) {
      const StringEntry& entry = table[c];
      const uint64_t head = entry.head;
      const uint32_t length = entry.length;
      if (stringBytes + previousLength + 1 > kMaxStringBytes)
        return stageFault(position, StageFault::TableFull, position, FaultPlace::Output);
      if (length > outLimit - position)
        return stageFault(position, StageFault::OutputFull, position, FaultPlace::Output);
      std::memcpy(out + position, &head, 8);
      if (length > 8) copyForward(out + position + 8, out + entry.offset + 8, length - 8);
      addEntry(head, length);
      continue;
    }
    if (c == kEndCode) break;
    if (previousLength == 0) {
      // The first code after a start or a clear stands for one byte, its low byte.
      if (position >= outLimit)
        return stageFault(position, StageFault::OutputFull, position, FaultPlace::Output);
      out[position++] = static_cast<uint8_t>(c & 0xFF);
      previousHead = c & 0xFF;
      previousLength = 1;
      commonBelow = nextFree < kMaxCodes ? nextFree : 0;
      continue;
    }
    if (c == kClearCode) {
      nextFree = kFirstFreeCode;
      stringBytes = kFirstFreeCode;
      previousLength = 0;
      commonBelow = 0;
      continue;
    }
    const uint32_t newLength = previousLength + 1;
    if (nextFree >= kMaxCodes || stringBytes + newLength > kMaxStringBytes)
      return stageFault(position, StageFault::TableFull, position, FaultPlace::Output);
    if (c < nextFree) continue;  // not reached: such a code takes the common way
    // The code being defined (or any code past it): the previous string and its own first
    // byte again.
    if (newLength > outLimit - position)
      return stageFault(position, StageFault::OutputFull, position, FaultPlace::Output);
    const uint64_t head =
        appended(previousHead, previousLength, static_cast<uint8_t>(previousHead));
    std::memcpy(out + position, &head, 8);
    if (newLength > 8) {
      copyForward(out + position + 8, out + position - previousLength + 8, previousLength - 8);
      out[position + previousLength] = static_cast<uint8_t>(previousHead);
    }
    addEntry(head, newLength);
  }
  return StageResult{position};
}

}  // namespace projector::packing
