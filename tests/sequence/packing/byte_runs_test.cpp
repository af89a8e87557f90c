#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sequence/packing/byte_runs_decoder.h"
#include "sequence/packing/escape_stage_check.h"

namespace projector::packing {
namespace {

// Byte runs expanded one item at a time: the escape, a count and a value write the value
// count times.
StageResult expandOneByOne(const std::vector<uint8_t>& in, uint8_t escape, uint32_t limit,
                           std::vector<uint8_t>& out) {
  return readItemByItem(in, escape, limit, out, [](uint8_t count, uint8_t value) {
    return std::vector<uint8_t>(count, value);
  });
}

struct Shape {
  const char* name;
  uint32_t runPercent;  // how often an item is a run
  uint32_t longestRun;  // counts are drawn from 0 up to this
  bool escapesInRuns;   // counts and values that are the escape byte
};

// Inputs of every length around the window sizes, runs of every length (0 included) and of the
// escape itself, long plain stretches, and output limits that cut the expansion anywhere.
TEST(ByteRuns, ExpandLikeTheItemByItemReading) {
  const Shape shapes[] = {
      {"plain", 0, 0, false},
      {"short runs", 40, 40, false},
      {"long runs", 30, 255, false},
      {"only runs", 100, 255, false},
      {"escapes in runs", 50, 255, true},
  };
  std::mt19937 random(20261221u);
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 300; ++round) {
      const auto escape = static_cast<uint8_t>(random());
      const auto size = static_cast<uint32_t>(random() % 500);
      std::vector<uint8_t> in;
      while (in.size() < size) {
        if (random() % 100 < shape.runPercent) {
          const bool asEscape = shape.escapesInRuns && random() % 2 == 0;
          const auto count =
              static_cast<uint8_t>(asEscape ? escape : random() % (shape.longestRun + 1));
          const auto value = static_cast<uint8_t>(asEscape ? escape : random());
          in.insert(in.end(), {escape, count, value});
        } else {
          const auto byte = static_cast<uint8_t>(random());
          in.push_back(byte == escape ? static_cast<uint8_t>(byte + 1) : byte);
        }
      }
      in.resize(size);
      const auto limit = static_cast<uint32_t>(random() % 4 == 0 ? random() % 2000 : 0x10000);

      SCOPED_TRACE(testing::Message() << shape.name << ", round " << round << ", size " << size);
      ASSERT_TRUE(expandsLikeReference(expandByteRuns, expandOneByOne, in, escape, limit));
    }
  }
}

}  // namespace
}  // namespace projector::packing
