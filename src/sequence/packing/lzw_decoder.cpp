#include "sequence/packing/lzw_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sequence/packing/thread_scratch.h"

namespace projector::packing {
namespace {

using namespace lzw;

// The decoder writes into a store of its own: the 256 single bytes, then the output, which goes
// to the caller when the decoding ends. A code's string is a run of bytes already in the store:
// a new code's string is the previous string and the first byte of the one after it, and those
// lie side by side. So the table holds only where each string starts in the store (low bits)
// and how long it is (high bits); four bytes a code keep the table of a whole picture in the
// first-level cache, and every code, single bytes too, is copied alike.
using StringEntry = uint32_t;
constexpr uint32_t kOutputStart = kFirstFreeCode + kBlock;  // a block can be copied from byte 255
constexpr uint32_t kOffsetBits = 17;
constexpr uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
constexpr uint32_t kLengthShift = kOffsetBits;
static_assert(kOutputStart + kMaxOutputBytes <= kOffsetMask + 1);

constexpr StringEntry entryOf(uint32_t offset, uint32_t length) {
  return offset | (length << kLengthShift);
}

// Every string but a single byte is a table entry one byte longer than another entry, so a
// table with a string of n bytes holds entries of every length from 2 to n; the limit on string
// bytes thus bounds the longest string.
constexpr uint32_t longestString() {
  uint32_t length = 1;
  uint32_t bytes = kFirstFreeCode;
  while (bytes + length + 1 <= kMaxStringBytes) bytes += ++length;
  return length;
}
constexpr uint32_t kLongestString = longestString();
static_assert(kLongestString < (1u << (32 - kLengthShift)));

struct Tables {
  std::array<StringEntry, kMaxCodes> entries;
  std::array<uint8_t, kOutputStart + kMaxOutputBytes + kOutputSlack> store;
};

void prepareTables(Tables& t) {
  for (uint32_t c = 0; c < kFirstFreeCode; ++c) {
    t.entries[c] = entryOf(c, 1);
    t.store[c] = static_cast<uint8_t>(c);
  }
}

Tables& tables() {
  return threadScratch<Tables>(prepareTables);
}

// `length` bytes from before `to`, in blocks of 16 (strings are a few dozen bytes at most, too
// short for a call to pay); writes up to 15 bytes past them and reads up to 15 past the source.
// A block may read bytes that an earlier block of the same copy wrote, but only from past the
// source string, and those land past the copied string too.
inline void copyString(uint8_t* to, const uint8_t* from, uint32_t length) {
  copyBlock(to, from);
  for (uint32_t k = kBlock; k < length; k += kBlock) [[unlikely]] copyBlock(to + k, from + k);
}

// Runs shorter than this go the checked way: working out a run costs more than they save.
constexpr size_t kShortestRun = 16;

// Where the codes come from: a list read before, or the packed bytes read as the decoding goes.
// `surely()` counts the codes that can be peeked and skipped without looking for the end;
// `next()` reads one code with every check, and is false at the end.
class CodeList {
 public:
  explicit CodeList(std::span<const uint16_t> codes)
      : at_(codes.data()), end_(codes.data() + codes.size()) {}
  size_t surely() const { return static_cast<size_t>(end_ - at_); }
  uint32_t peek() const { return *at_; }
  void skip() { ++at_; }
  bool next(uint32_t& code) {
    if (at_ == end_) return false;
    code = *at_++;
    return true;
  }

 private:
  const uint16_t* at_;
  const uint16_t* end_;
};

// Little-endian words, two bytes a code.
class PackedWords {
 public:
  explicit PackedWords(std::span<const uint8_t> bytes)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()), start_(bytes.data()) {}
  size_t surely() const { return static_cast<size_t>(end_ - at_) / 2; }
  uint32_t peek() const { return static_cast<uint32_t>(at_[0] | (at_[1] << 8)); }
  void skip() { at_ += 2; }
  bool next(uint32_t& code) {
    if (end_ - at_ >= 2) {
      code = peek();
      skip();
      return true;
    }
    if (at_ < end_) {
      fault_ = stageFault(0, StageFault::InputEnds, static_cast<uint32_t>(at_ - start_));
      at_ = end_;
    }
    return false;
  }
  // How reading the list went: whether it ends inside a code.
  StageResult result() const { return fault_; }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
  const uint8_t* start_;
  StageResult fault_;
};

// One byte for the commonest codes, else a big-endian word.
template <CodePacking packing>
class PackedBytes {
 public:
  explicit PackedBytes(std::span<const uint8_t> bytes)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()), start_(bytes.data()) {}
  // A code takes at most two bytes and a peek reads two.
  size_t surely() const { return static_cast<size_t>(end_ - at_) / 2; }
  uint32_t peek() {
    const uint32_t b = at_[0];
    const uint32_t pair = (b << 8) | at_[1];
    if (oneByte(b) && pair < kEscapedPairs) {
      width_ = 1;
      return oneByteCode(b);
    }
    width_ = 2;
    return pair;
  }
  void skip() { at_ += width_; }
  bool next(uint32_t& code) {
    if (end_ - at_ >= 2) {
      code = peek();
      skip();
      return true;
    }
    if (at_ == end_) return false;
    // The last byte: a one-byte code, or a code cut short (even 0xFF has nothing to escape).
    if (oneByte(*at_)) {
      code = oneByteCode(*at_++);
      return true;
    }
    fault_ = stageFault(0, StageFault::InputEnds, static_cast<uint32_t>(at_ - start_));
    at_ = end_;
    return false;
  }
  StageResult result() const { return fault_; }

 private:
  // 0xFF before 0xFE or 0xFF makes the two-byte codes 0xFFFE and 0xFFFF.
  static constexpr uint32_t kEscapedPairs = 0xFFFE;
  static bool oneByte(uint32_t b) {
    return packing == CodePacking::Bytes7 ? (b & 0x80) != 0 : (b & 0xC0) != 0;
  }
  static uint32_t oneByteCode(uint32_t b) {
    return packing == CodePacking::Bytes7 ? b & 0x7F : (((b >> 6) - 1) << 8) | (b & 0x3F);
  }

  const uint8_t* at_;
  const uint8_t* end_;
  const uint8_t* start_;
  uint32_t width_ = 0;
  StageResult fault_;
};

template <class Codes>
struct Decoded {
  StageResult result;
  Codes codes;  // where the reading stopped
};

// Takes the reader by value, so that it lives in registers: a store to the output could
// otherwise be its own fields for all the compiler knows. Leaves what it decoded in the store
// (see deliver): the caller may still need to read the packed bytes that the output covers.
template <class Codes>
Decoded<Codes> decode(Codes codes, uint32_t limit) {
  const uint32_t outLimit = std::min(limit, kMaxOutputBytes);
  Tables& t = tables();
  StringEntry* const table = t.entries.data();
  uint8_t* const store = t.store.data();
  uint8_t* const out = store + kOutputStart;
  uint32_t position = 0;
  uint32_t nextFree = kFirstFreeCode;
  uint32_t previousLength = 0;  // 0 until the first code after a start or a clear
  // The string bytes of the table are position + nextFree less where the first code after the
  // last clear was written, so one sum against this limit tells when the next entry would pass
  // them.
  uint32_t stringLimit = 0;
  const auto stop = [&](StageFault fault) {
    return Decoded<Codes>{stageFault(position, fault, position, FaultPlace::Output), codes};
  };
  // The common way: a code of the table, while the table has room. The new entry is the
  // previous string and one byte more, already in place before this code's string.
  uint32_t previousStart = 0;
  StringEntry nextLength = 0;
  const auto common = [&](StringEntry entry) {
    const uint32_t length = entry >> kLengthShift;
    copyString(out + position, store + (entry & kOffsetMask), length);
    table[nextFree++] = previousStart | nextLength;
    previousStart = kOutputStart + position;
    nextLength = (length + 1) << kLengthShift;
    previousLength = length;
    position += length;
  };

  for (;;) {
    if (previousLength != 0) {
      previousStart = kOutputStart + position - previousLength;
      nextLength = (previousLength + 1) << kLengthShift;
      // Far from every limit, runs of codes that cannot reach one need no checks: a code
      // writes at most kLongestString bytes and adds an entry of at most that many.
      for (;;) {
        const uint32_t outRoom = outLimit - position;
        const uint32_t sum = position + nextFree;
        const uint32_t stringRoom = stringLimit > sum ? stringLimit - sum : 0;
        size_t run =
            std::min({codes.surely(), size_t{kMaxCodes - nextFree},
                      size_t{outRoom / kLongestString}, size_t{stringRoom / (kLongestString + 1)}});
        if (run < kShortestRun) break;
        for (; run > 0; --run) {
          const uint32_t c = codes.peek();
          if (c >= nextFree) break;
          codes.skip();
          common(table[c]);
        }
        if (run > 0) break;
      }
      for (size_t left = std::min(codes.surely(), size_t{kMaxCodes - nextFree}); left > 0; --left) {
        const uint32_t c = codes.peek();
        if (c >= nextFree) break;
        codes.skip();
        const StringEntry entry = table[c];
        if (position + nextFree > stringLimit) return stop(StageFault::TableFull);
        if ((entry >> kLengthShift) > outLimit - position) return stop(StageFault::OutputFull);
        common(entry);
      }
    }
    // Every other code, and the last few, with every check.
    uint32_t c;
    if (!codes.next(c) || c == kEndCode) break;
    if (c < nextFree && previousLength != 0 && nextFree < kMaxCodes) {
      const StringEntry entry = table[c];
      if (position + nextFree > stringLimit) return stop(StageFault::TableFull);
      if ((entry >> kLengthShift) > outLimit - position) return stop(StageFault::OutputFull);
      previousStart = kOutputStart + position - previousLength;
      nextLength = (previousLength + 1) << kLengthShift;
      common(entry);
      continue;
    }
    if (previousLength == 0) {
      // The first code after a start or a clear stands for one byte, its low byte.
      if (position >= outLimit) return stop(StageFault::OutputFull);
      stringLimit = kMaxStringBytes - 1 + position;
      out[position++] = static_cast<uint8_t>(c & 0xFF);
      previousLength = 1;
      continue;
    }
    if (c == kClearCode) {
      nextFree = kFirstFreeCode;
      previousLength = 0;
      continue;
    }
    // A full table, or the code being defined (or any code past it): the previous string and
    // its own first byte again.
    if (nextFree >= kMaxCodes || position + nextFree > stringLimit)
      return stop(StageFault::TableFull);
    const uint32_t length = previousLength + 1;
    if (length > outLimit - position) return stop(StageFault::OutputFull);
    const uint32_t from = position - previousLength;
    copyString(out + position, out + from, length);
    out[position + previousLength] = out[from];
    table[nextFree++] = entryOf(kOutputStart + from, length);
    previousLength = length;
    position += length;
  }
  return Decoded<Codes>{StageResult{position}, codes};
}

// Writes what the last decoding left in the store to `output`: exactly the bytes it reported.
void deliver(const StageResult& decoded, StageOutput output) {
  if (decoded.written > 0)
    std::memcpy(output.data, tables().store.data() + kOutputStart, decoded.written);
}

template <class Packed>
StageResult readAll(std::span<const uint8_t> input, std::span<uint16_t> codes, uint32_t& count) {
  Packed reader(input);
  uint32_t code;
  while (reader.next(code)) codes[count++] = static_cast<uint16_t>(code);
  return reader.result();
}

template <class Packed>
LzwAreaResult decodeArea(std::span<const uint8_t> packed, StageOutput output) {
  auto [decoded, reader] = decode(Packed(packed), output.limit);
  LzwAreaResult r;
  r.decoded = decoded;
  // The decoding may stop at an end code before the list does; whether the list itself is
  // whole is still told, read before the output covers the packed bytes.
  if (r.decoded.ok()) {
    uint32_t code;
    while (reader.next(code)) {
    }
  }
  r.codes = reader.result();
  deliver(r.decoded, output);
  return r;
}

}  // namespace

StageResult buildLzwCodes(std::span<const uint8_t> input, CodePacking packing,
                          std::span<uint16_t> codes, uint32_t& codeCount) {
  uint32_t count = 0;
  StageResult result;
  switch (packing) {
    case CodePacking::Words:
      result = readAll<PackedWords>(input, codes, count);
      break;
    case CodePacking::Bytes7:
      result = readAll<PackedBytes<CodePacking::Bytes7>>(input, codes, count);
      break;
    case CodePacking::Bytes6:
      result = readAll<PackedBytes<CodePacking::Bytes6>>(input, codes, count);
      break;
  }
  if (count == 0 && result.ok()) result = stageFault(0, StageFault::EmptyCodeList, 0);
  for (uint32_t k = 0; k < kEndCodesAppended; ++k) codes[count++] = kEndCode;
  codeCount = count;
  return result;
}

StageResult decodeLzwCodes(std::span<const uint16_t> codes, StageOutput output) {
  const StageResult r = decode(CodeList(codes), output.limit).result;
  deliver(r, output);
  return r;
}

LzwAreaResult decodeLzwArea(std::span<const uint8_t> packed, CodePacking packing,
                            StageOutput output) {
  if (packed.empty()) return LzwAreaResult{{}, stageFault(0, StageFault::EmptyCodeList, 0)};
  switch (packing) {
    case CodePacking::Words:
      return decodeArea<PackedWords>(packed, output);
    case CodePacking::Bytes7:
      return decodeArea<PackedBytes<CodePacking::Bytes7>>(packed, output);
    case CodePacking::Bytes6:
      return decodeArea<PackedBytes<CodePacking::Bytes6>>(packed, output);
  }
  return {};
}

}  // namespace projector::packing
