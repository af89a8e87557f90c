#include "sequence/packing/lzss_encoder.h"

#include <algorithm>

#include "sequence/packing/bit_writer.h"
#include "sequence/packing/lzss_format.h"
#include "sequence/packing/multiplicative_hash.h"

namespace projector::packing {
namespace {

using namespace lzss;

constexpr uint32_t kRing = LzWindow::kSize;
constexpr uint32_t kHashBits = 14;
constexpr uint32_t kMaxChain = 512;
constexpr uint32_t kNoPosition = UINT32_MAX;

struct Match {
  uint32_t length = 0;
  uint16_t position = 0;
};

// Finds matches in `text`, which is the ring unrolled (kRing bytes) followed by the input:
// text index t lands at ring position (t + 1) & 0xFFF, as the decoder writes it.
class MatchFinder {
 public:
  MatchFinder(const std::vector<uint8_t>& text, uint32_t firstSource)
      : text_(text),
        firstSource_(firstSource),
        head_(1u << kHashBits, kNoPosition),
        previous_(text.size(), kNoPosition) {}

  void insert(uint32_t t) {
    if (t + 3 > text_.size()) return;
    const uint32_t h = hash(t);
    previous_[t] = head_[h];
    head_[h] = t;
  }

  Match longest(uint32_t t) const {
    Match best;
    const uint32_t available = static_cast<uint32_t>(text_.size()) - t;
    const uint32_t limit = std::min(kMaxMatch, available);
    if (limit < 3) return best;
    uint32_t chain = 0;
    for (uint32_t s = head_[hash(t)]; s != kNoPosition && chain < kMaxChain;
         s = previous_[s], ++chain) {
      if (t - s > kRing) break;
      if (s < firstSource_) break;
      const uint16_t position = static_cast<uint16_t>((s + 1) & LzWindow::kMask);
      if (position == kEndPosition) continue;  // position 0 would end the stream
      uint32_t length = 0;
      while (length < limit && text_[s + length] == text_[t + length]) ++length;
      if (length > best.length) {
        best = Match{length, position};
        if (length == limit) break;
      }
    }
    return best;
  }

 private:
  uint32_t hash(uint32_t t) const {
    const uint32_t v = text_[t] | (text_[t + 1] << 8) | (text_[t + 2] << 16);
    return multiplicativeHash<kHashBits>(v);
  }

  const std::vector<uint8_t>& text_;
  uint32_t firstSource_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> previous_;
};

}  // namespace

std::vector<uint8_t> encodeLzss(std::span<const uint8_t> input, const LzssEncoding& options) {
  std::vector<uint8_t> text(kRing, 0);
  if (options.knownRing) {
    for (uint32_t t = 0; t < kRing; ++t)
      text[t] = options.knownRing->ring[(t + 1) & LzWindow::kMask];
  }
  text.insert(text.end(), input.begin(), input.end());
  const uint32_t firstSource = options.knownRing ? 0 : kRing;
  MatchFinder finder(text, firstSource);
  if (options.knownRing) {
    for (uint32_t t = 0; t < kRing; ++t) finder.insert(t);
  }

  BitWriter writer;
  const uint32_t end = static_cast<uint32_t>(text.size());
  uint32_t t = kRing;
  while (t < end) {
    // The first item is always a literal: there is nothing of this stream to refer to yet,
    // and a literal's 1 bit keeps the stream from ever beginning with "SEQ".
    Match match = t == kRing ? Match{} : finder.longest(t);
    finder.insert(t);
    // One step of lazy matching: a clearly longer match one byte later is worth a literal now.
    if (match.length >= 3 && match.length < kMaxMatch && t + 1 < end &&
        finder.longest(t + 1).length > match.length + 1) {
      match = Match{};
    }
    if (match.length < 3) {
      writer.put(1, 1);
      writer.put(text[t], 8);
      ++t;
      continue;
    }
    writer.put(0, 1);
    writer.put(match.position, kPositionBits);
    writer.put(match.length - kMinMatch, kLengthBits);
    for (uint32_t i = 1; i < match.length; ++i) finder.insert(t + i);
    t += match.length;
  }
  writer.put(0, 1);
  writer.put(kEndPosition, kPositionBits);
  writer.put(0, kLengthBits);
  return writer.finish();
}

}  // namespace projector::packing
