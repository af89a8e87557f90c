/*
 * Turns a picture of colour indices into a stream of row codes. Each row is split into four bit
 * planes plus a map of which bytes are drawn, then coded on its own as skips and spans, a span
 * holding the codes of its four planes in turn. Only when all rows have their codes are they
 * compared, byte for byte, so that rows matching the latest ones written out in full shrink to a
 * repeat code.
 */
#include "authoring/direct_encoder.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "sequence/image_record.h"

namespace projector::authoring {
namespace {

constexpr std::size_t kMaxValueRun = 0x7F;  // (code & 0x7F) bytes
constexpr std::size_t kMaxWordRun = 0xFF;   // count byte of the word run
constexpr std::size_t kMaxSpanBytes = direct_code::kMaxSpan;
// The first item of a row must not read as a repeat code (0x7E, 0x7F).
constexpr std::size_t kMaxFirstSpanBytes = direct_code::kRepeatPair - 1;
// A skip of n bytes is written as 0x100 - n, so 3 bytes give 0xFD and the longest skip gives
// exactly kFirstSkip.
constexpr std::size_t kMaxSkipBytes = 0x100 - direct_code::kFirstSkip;
constexpr uint16_t kMaxRepeatCount = 0xFFFF;

// The two excluded lengths would read as the word-run and rest codes, so a literal of such a
// length has to be split or coded another way.
bool isLiteralCount(std::size_t n) {
  return n >= 1 && n <= direct_code::kMaxPlaneLiteral && n != direct_code::kPlaneWordRun &&
         n != direct_code::kPlaneRest;
}

enum class PlaneChoice : uint8_t { ValueRun, WordRun, Rest, Literal };
struct PlaneStep {
  PlaneChoice choice = PlaneChoice::Rest;
  // Plane bytes covered by the step, not code bytes written.
  std::size_t bytes = 0;
};

// One screen row of the picture: four plane rows and which bytes are drawn.
struct RowPlanes {
  std::array<std::vector<uint8_t>, 4> planes;
  std::vector<bool> drawn;
};

RowPlanes rowPlanes(const IndexedPicture& picture, int y) {
  RowPlanes row;
  for (auto& plane : row.planes) plane.assign(picture.widthBytes, 0);
  row.drawn.assign(picture.widthBytes, false);
  for (int x = 0; x < picture.widthPixels(); ++x) {
    const uint8_t colour = picture.at(x, y);
    const std::size_t column = static_cast<std::size_t>(x / kPixelsPerByte);
    if (colour == IndexedPicture::kKeepPixel) continue;
    row.drawn[column] = true;
    // The byte is already marked as drawn, so an index above 15 other than kKeepPixel is drawn
    // with 0 bits.
    if (colour > 15) continue;
    for (int k = 0; k < 4; ++k)
      if ((colour >> k) & 1)
        row.planes[k][column] |= static_cast<uint8_t>(0x80 >> (x % kPixelsPerByte));
  }
  return row;
}

std::vector<uint8_t> encodeRow(const RowPlanes& row) {
  std::vector<uint8_t> out;
  const std::size_t w = row.drawn.size();
  for (std::size_t i = 0; i < w;) {
    std::size_t j = i;
    const bool drawn = row.drawn[i];
    // Only an item at column 0 stands where a repeat code could be read, so later spans may use
    // the full length. A stretch over the limit is cut into several items.
    const std::size_t limit = drawn ? (i == 0 ? kMaxFirstSpanBytes : kMaxSpanBytes) : kMaxSkipBytes;
    while (j < w && row.drawn[j] == drawn && j - i < limit) ++j;
    const std::size_t n = j - i;
    if (!drawn) {
      out.push_back(static_cast<uint8_t>(0x100 - n));
    } else {
      out.push_back(static_cast<uint8_t>(n));
      for (const auto& plane : row.planes) {
        const auto codes = encodeSpanPlane(std::span(plane).subspan(i, n));
        out.insert(out.end(), codes.begin(), codes.end());
      }
    }
    i = j;
  }
  return out;
}

// The count goes low byte first: 300 becomes 0x2C 0x01.
void appendRepeat(std::vector<uint8_t>& out, uint8_t code, std::size_t count) {
  out.push_back(code);
  out.push_back(static_cast<uint8_t>(count & 0xFF));
  out.push_back(static_cast<uint8_t>(count >> 8));
}

}  // namespace

// Works from the end backwards: cost[i] is the fewest code bytes for bytes[i..], so a choice at i
// adds its own size to a cost already known. For 5 5 5 5 7 the last byte costs 2, and a value run
// of 4 before it makes 4 in all, against 6 for one rest code. An empty span gives no codes.
std::vector<uint8_t> encodeSpanPlane(std::span<const uint8_t> bytes) {
  const std::size_t n = bytes.size();
  std::vector<std::size_t> cost(n + 1, 0);
  std::vector<PlaneStep> steps(n);
  for (std::size_t i = n; i-- > 0;) {
    // The rest code fits at every position, so each i starts with a valid coding; others replace
    // it only when strictly shorter.
    std::size_t best = 1 + (n - i);
    PlaneStep step{PlaneChoice::Rest, n - i};
    auto consider = [&](std::size_t codeBytes, PlaneChoice choice, std::size_t produced) {
      if (codeBytes + cost[i + produced] < best) {
        best = codeBytes + cost[i + produced];
        step = {choice, produced};
      }
    };
    for (std::size_t k = 1; k <= kMaxValueRun && i + k <= n && bytes[i + k - 1] == bytes[i]; ++k)
      consider(2, PlaneChoice::ValueRun, k);
    for (std::size_t k = 1; k <= kMaxWordRun && i + 2 * k <= n; ++k) {
      if (bytes[i + 2 * k - 2] != bytes[i] || bytes[i + 2 * k - 1] != bytes[i + 1]) break;
      consider(4, PlaneChoice::WordRun, 2 * k);
    }
    for (std::size_t k = 1; k <= direct_code::kMaxPlaneLiteral && i + k <= n; ++k)
      if (isLiteralCount(k)) consider(1 + k, PlaneChoice::Literal, k);
    cost[i] = best;
    steps[i] = step;
  }

  std::vector<uint8_t> out;
  out.reserve(cost.empty() ? 0 : cost[0]);
  for (std::size_t i = 0; i < n;) {
    const PlaneStep step = steps[i];
    switch (step.choice) {
      case PlaneChoice::ValueRun:
        out.push_back(static_cast<uint8_t>(direct_code::kPlaneRunFlag | step.bytes));
        out.push_back(bytes[i]);
        break;
      case PlaneChoice::WordRun:
        out.push_back(direct_code::kPlaneWordRun);
        out.push_back(static_cast<uint8_t>(step.bytes / 2));
        out.push_back(bytes[i]);
        out.push_back(bytes[i + 1]);
        break;
      case PlaneChoice::Rest:
        out.push_back(direct_code::kPlaneRest);
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.end());
        break;
      case PlaneChoice::Literal:
        out.push_back(static_cast<uint8_t>(step.bytes));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(i + step.bytes));
        break;
    }
    i += step.bytes;
  }
  return out;
}

std::vector<uint8_t> encodeDirectRows(const IndexedPicture& picture) {
  if (picture.widthBytes == 0 || picture.widthBytes > 255)
    throw std::invalid_argument("direct picture width out of range (1..255 bytes)");
  std::vector<std::vector<uint8_t>> rows(picture.height);
  for (int y = 0; y < picture.height; ++y) rows[y] = encodeRow(rowPlanes(picture, y));

  std::vector<uint8_t> out;
  std::optional<std::size_t> last;      // the most recent explicitly coded row
  std::optional<std::size_t> previous;  // the one before it
  for (std::size_t y = 0; y < rows.size();) {
    if (last && rows[y] == rows[*last]) {
      std::size_t m = 0;
      while (y + m < rows.size() && m < kMaxRepeatCount && rows[y + m] == rows[*last]) ++m;
      appendRepeat(out, direct_code::kRepeatLast, m);
      y += m;
      continue;
    }
    // Rows A B A B A B become A, B and one pair code with count 2. An A with no B after it is
    // coded in full. Once previous is set, last is set too, so *last is valid here.
    if (previous && y + 1 < rows.size() && rows[y] == rows[*previous] &&
        rows[y + 1] == rows[*last]) {
      std::size_t m = 0;
      while (y + 2 * m + 1 < rows.size() && m < kMaxRepeatCount &&
             rows[y + 2 * m] == rows[*previous] && rows[y + 2 * m + 1] == rows[*last])
        ++m;
      appendRepeat(out, direct_code::kRepeatPair, m);
      y += 2 * m;
      continue;
    }
    out.insert(out.end(), rows[y].begin(), rows[y].end());
    // Repeat codes leave both indices alone, since only rows written in full move them. previous
    // must take the old last before last changes.
    previous = last;
    last = y;
    ++y;
  }
  return out;
}

}  // namespace projector::authoring
