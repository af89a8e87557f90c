#include "sequence/packing/lzw_decoder.h"

#include <array>
#include <cstring>

namespace projector::packing {
namespace {

// A code's string is a run of bytes already written to the output.
struct StringEntry {
  uint32_t offset;
  uint32_t length;
};

thread_local std::array<StringEntry, lzw::kMaxCodes> stringTable;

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
  const uint32_t codeCount = static_cast<uint32_t>(codes.size());
  uint32_t position = 0;
  uint32_t next = 0;
  uint32_t nextFree = kFirstFreeCode;
  uint32_t stringBytes = kFirstFreeCode;
  uint32_t previousOffset = 0;
  uint32_t previousLength = 0;
  bool needFirst = true;

  while (next < codeCount) {
    const uint16_t code = codes[next++];
    if (code == kEndCode) break;
    if (needFirst) {
      // The first code after a start or a clear stands for one byte, its low byte.
      if (position >= outLimit)
        return stageFault(position, StageFault::OutputFull, position, FaultPlace::Output);
      out[position] = static_cast<uint8_t>(code & 0xFF);
      previousOffset = position++;
      previousLength = 1;
      needFirst = false;
      continue;
    }
    if (code == kClearCode) {
      nextFree = kFirstFreeCode;
      stringBytes = kFirstFreeCode;
      needFirst = true;
      continue;
    }
    const uint32_t newLength = previousLength + 1;
    if (nextFree >= kMaxCodes || stringBytes + newLength > kMaxStringBytes) {
      return stageFault(position, StageFault::TableFull, position, FaultPlace::Output);
    }
    if (code < nextFree) {
      const uint32_t length = code < kFirstFreeCode ? 1 : stringTable[code].length;
      if (length > outLimit - position) {
        return stageFault(position, StageFault::OutputFull, position, FaultPlace::Output);
      }
      if (code < kFirstFreeCode) {
        out[position] = static_cast<uint8_t>(code);
      } else {
        copyForward(out + position, out + stringTable[code].offset, length);
      }
      // The new string is the previous one plus the first byte just written, and the previous
      // string lies right before it in the output.
      stringTable[nextFree++] = StringEntry{previousOffset, newLength};
      previousOffset = position;
      previousLength = length;
      position += length;
    } else {
      if (newLength > outLimit - position) {
        return stageFault(position, StageFault::OutputFull, position, FaultPlace::Output);
      }
      copyForward(out + position, out + previousOffset, previousLength);
      out[position + previousLength] = out[previousOffset];
      stringTable[nextFree++] = StringEntry{position, newLength};
      previousOffset = position;
      previousLength = newLength;
      position += newLength;
    }
    stringBytes += newLength;
  }
  return StageResult{position};
}

}  // namespace projector::packing
