/*
 * Compresses one bit plane row by row and can wrap the result in a chunk with a small header.
 * Working from the bottom row up, it prices each way of coding a row, or a run of equal rows,
 * against the known cost of the rows below, then walks down from the top writing the cheapest
 * choices. Escaped rows add a second compression along the row, where long runs become tokens led
 * by an escape value picked for that row; they are computed while pricing and reused when writing.
 */
#include "authoring/planar_encoder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "sequence/image_record.h"

namespace projector::authoring {
namespace {

constexpr std::size_t kMaxTokenCount = 255;  // a token's count is one byte
constexpr std::size_t kTokenBytes = 3;       // escape, count, value
constexpr std::size_t kMaxRowRepeat = 255;   // the count byte of 0xFD and 0xFF
constexpr std::size_t kMaxUniformRun = row_code::kLastRun;

struct Run {
  uint8_t value;
  std::size_t length;
};

std::vector<Run> runsOf(std::span<const uint8_t> row) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t j = i + 1;
    while (j < row.size() && row[j] == row[i]) ++j;
    runs.push_back({row[i], j - i});
    i = j;
  }
  return runs;
}

// A run whose value is not the escape: full tokens of 255, the rest literal when that is
// no longer than a token.
std::size_t plainRunCost(std::size_t length) {
  // A run of 257 costs one full token and 2 literal bytes, 5 in all.
  const std::size_t rest = length % kMaxTokenCount;
  return (length / kMaxTokenCount) * kTokenBytes + std::min(rest, kTokenBytes);
}
// A run of the escape value itself can only be written as tokens.
std::size_t escapeRunCost(std::size_t length) {
  return (length + kMaxTokenCount - 1) / kMaxTokenCount * kTokenBytes;
}

void appendToken(std::vector<uint8_t>& out, uint8_t escape, std::size_t count, uint8_t value) {
  out.push_back(escape);
  out.push_back(static_cast<uint8_t>(count));
  out.push_back(value);
}

enum class Choice : uint8_t { UniformRun, Literal, LiteralRepeat, Escaped, EscapedRepeat };

struct Step {
  Choice choice = Choice::Literal;
  std::size_t rows = 1;
};

}  // namespace

// For 9 9 9 9 4 4 the escape is 0 and the tokens are 0 4 9 4 4. The escape is returned apart from
// the tokens; an empty row gives escape 0 and no tokens.
EscapedRow encodeEscapedRow(std::span<const uint8_t> row) {
  const std::vector<Run> runs = runsOf(row);
  // Every run costs its plain price except for the one escape value; pick the value whose
  // runs lose least (a value absent from the row loses nothing).
  std::array<std::ptrdiff_t, 256> penalty{};
  // As the escape, a value loses 2 bytes for a run of 1, 1 byte for a run of 2 and nothing for
  // runs of 3 to 255.
  for (const Run& run : runs)
    penalty[run.value] += static_cast<std::ptrdiff_t>(escapeRunCost(run.length)) -
                          static_cast<std::ptrdiff_t>(plainRunCost(run.length));
  // Ties go to the lowest value. A row of up to 255 bytes lacks at least one of the 256 values, so
  // it finds an escape that loses nothing.
  const auto best = std::min_element(penalty.begin(), penalty.end());
  EscapedRow result;
  result.escape = static_cast<uint8_t>(best - penalty.begin());
  for (const Run& run : runs) {
    std::size_t left = run.length;
    while (left >= kMaxTokenCount) {
      appendToken(result.tokens, result.escape, kMaxTokenCount, run.value);
      left -= kMaxTokenCount;
    }
    if (left == 0) continue;
    // Must agree with plainRunCost: a rest of 3 stays literal, 4 or more becomes a token. The
    // escape value cannot stand as a literal, since it would read as the start of a token.
    if (run.value == result.escape || left > kTokenBytes) {
      appendToken(result.tokens, result.escape, left, run.value);
    } else {
      result.tokens.insert(result.tokens.end(), left, run.value);
    }
  }
  return result;
}

// Take rows of 4 bytes, three all 0 and then 1 2 3 4: the last costs 5 as a literal and a uniform
// run of 3 above it adds 2, so 7 bytes in all. Height 0 gives no codes, and input beyond
// widthBytes * height is ignored.
std::vector<uint8_t> encodePlaneRows(std::span<const uint8_t> rows, uint16_t widthBytes,
                                     uint16_t height) {
  if (widthBytes == 0 || widthBytes > 255 || height > 255)
    throw std::invalid_argument("planar picture size out of range (1..255 bytes, 0..255 rows)");
  if (rows.size() < static_cast<std::size_t>(widthBytes) * height)
    throw std::invalid_argument("planar picture has fewer bytes than its size");
  const std::size_t w = widthBytes;
  const std::size_t h = height;
  auto row = [&](std::size_t i) { return rows.subspan(i * w, w); };

  std::vector<std::size_t> sameRows(h + 1, 0);  // rows from i equal to row i
  for (std::size_t i = h; i-- > 0;)
    sameRows[i] = (i + 1 < h && std::ranges::equal(row(i), row(i + 1))) ? sameRows[i + 1] + 1 : 1;

  std::vector<EscapedRow> escaped(h);
  std::vector<std::size_t> cost(h + 1, 0);
  std::vector<Step> steps(h);
  for (std::size_t i = h; i-- > 0;) {
    escaped[i] = encodeEscapedRow(row(i));
    const std::size_t escapedBytes = escaped[i].tokens.size();
    const bool uniform = std::ranges::all_of(row(i), [&](uint8_t b) { return b == row(i)[0]; });
    std::size_t best = std::numeric_limits<std::size_t>::max();
    auto consider = [&](std::size_t bytes, Choice choice, std::size_t n) {
      if (bytes + cost[i + n] < best) {
        best = bytes + cost[i + n];
        steps[i] = {choice, n};
      }
    };
    // Longest runs first, so that of two codings of one size the one with fewer codes wins.
    if (uniform)
      for (std::size_t n = std::min(sameRows[i], kMaxUniformRun); n >= 1; --n)
        consider(2, Choice::UniformRun, n);
    // Open to every row, so a plane never takes more than h * (1 + w) bytes, at most 255 * 256 =
    // 65,280.
    consider(1 + w, Choice::Literal, 1);
    consider(2 + escapedBytes, Choice::Escaped, 1);
    // Repeats start at 2, since for a single row the count byte would only add length.
    for (std::size_t n = std::min(sameRows[i], kMaxRowRepeat); n >= 2; --n) {
      consider(2 + w, Choice::LiteralRepeat, n);
      consider(3 + escapedBytes, Choice::EscapedRepeat, n);
    }
    cost[i] = best;
  }

  std::vector<uint8_t> out;
  out.reserve(cost[0]);
  for (std::size_t i = 0; i < h; i += steps[i].rows) {
    const Step step = steps[i];
    const auto r = row(i);
    switch (step.choice) {
      case Choice::UniformRun:
        // The row count is itself the code here, which is why a uniform run may not pass kLastRun.
        out.push_back(static_cast<uint8_t>(step.rows));
        out.push_back(r[0]);
        break;
      case Choice::Literal:
        out.push_back(row_code::kLiteral);
        out.insert(out.end(), r.begin(), r.end());
        break;
      case Choice::LiteralRepeat:
        out.push_back(row_code::kLiteralRepeat);
        out.push_back(static_cast<uint8_t>(step.rows));
        out.insert(out.end(), r.begin(), r.end());
        break;
      case Choice::Escaped:
        out.push_back(row_code::kEscaped);
        out.push_back(escaped[i].escape);
        out.insert(out.end(), escaped[i].tokens.begin(), escaped[i].tokens.end());
        break;
      case Choice::EscapedRepeat:
        out.push_back(row_code::kEscapedRepeat);
        out.push_back(static_cast<uint8_t>(step.rows));
        out.push_back(escaped[i].escape);
        out.insert(out.end(), escaped[i].tokens.begin(), escaped[i].tokens.end());
        break;
    }
  }
  return out;
}

std::vector<uint8_t> encodePlaneChunk(std::span<const uint8_t> rows, uint16_t widthBytes,
                                      uint16_t height, uint8_t planeNumber) {
  const std::vector<uint8_t> codes = encodePlaneRows(rows, widthBytes, height);
  // The stored length covers header and codes, and is checked before it is narrowed to two bytes,
  // low byte first.
  const std::size_t length = image_record::kPlaneChunkHeader + codes.size();
  if (length > 0xFFFF) throw std::length_error("plane chunk longer than 65,535 bytes");
  std::vector<uint8_t> chunk;
  chunk.reserve(length);
  chunk.push_back(static_cast<uint8_t>(length & 0xFF));
  chunk.push_back(static_cast<uint8_t>(length >> 8));
  chunk.push_back(planeNumber);
  chunk.push_back(0);
  chunk.insert(chunk.end(), codes.begin(), codes.end());
  return chunk;
}

}  // namespace projector::authoring
