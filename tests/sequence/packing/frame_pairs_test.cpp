#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sequence/packing/escape_stage_check.h"
#include "sequence/packing/frame_runs_decoder.h"

namespace projector::packing {
namespace {

// The pair expansion one item at a time: the escape, a and b write a, 0, b, 0.
StageResult expandOneByOne(const std::vector<uint8_t>& in, uint8_t escape, uint32_t limit,
                           std::vector<uint8_t>& out) {
  return readItemByItem(in, escape, limit, out, [](uint8_t a, uint8_t b) {
    return std::vector<uint8_t>{a, 0, b, 0};
  });
}

struct Shape {
  const char* name;
  uint32_t escapePercent;  // how often a byte is the escape
  bool rowsOfPairs;        // long stretches of pairs, as zero-word rows pack
};

// Inputs of every length around the word sizes, with escapes that are also a and b, escapes
// as the last bytes, and output limits that cut the expansion anywhere.
TEST(FramePairs, ExpandsLikeTheByteByByteReading) {
  const Shape shapes[] = {
      {"no escapes", 0, false},   {"sparse", 3, false},           {"pair heavy", 30, false},
      {"rows of pairs", 0, true}, {"escapes as data", 70, false}, {"all escapes", 100, false},
  };
  std::mt19937 random(20261221u);
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 400; ++round) {
      const uint8_t escape = static_cast<uint8_t>(random());
      const auto size = static_cast<uint32_t>(random() % 400);
      std::vector<uint8_t> in;
      while (in.size() < size) {
        if (shape.rowsOfPairs && random() % 4 != 0) {
          for (auto n = random() % 30; n > 0; --n) in.insert(in.end(), {escape, 7, 9});
        } else if (random() % 100 < shape.escapePercent) {
          in.push_back(escape);
        } else {
          in.push_back(static_cast<uint8_t>(random() % 3 == 0 ? escape + 1 : random()));
        }
      }
      in.resize(size);
      const auto limit = static_cast<uint32_t>(random() % 4 == 0 ? random() % 600 : 0x10000);

      SCOPED_TRACE(testing::Message() << shape.name << ", round " << round << ", size " << size);
      ASSERT_TRUE(expandsLikeReference(expandFramePairs, expandOneByOne, in, escape, limit));
    }
  }
}

}  // namespace
}  // namespace projector::packing
