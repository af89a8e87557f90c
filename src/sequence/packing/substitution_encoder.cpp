#include "sequence/packing/substitution_encoder.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sequence/packing/escape_choice.h"
#include "sequence/packing/substitution_format.h"

namespace projector::packing {
namespace {

using namespace substitution;

// Lengths of the repeated strings looked for, longest first.
constexpr std::array<uint32_t, 5> kCandidateLengths = {64, 32, 16, 8, 5};
// Offsets are 16-bit; keep the dictionary well inside that.
constexpr uint32_t kDictionaryBudget = 16384;

std::string_view view(std::span<const uint8_t> data, size_t at, size_t length) {
  return {reinterpret_cast<const char*>(data.data()) + at, length};
}

class Dictionary {
 public:
  explicit Dictionary(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // Offset of the entry holding exactly `content`, adding it when new.
  uint16_t offsetOf(std::string_view content) {
    if (auto it = offsets_.find(std::string(content)); it != offsets_.end()) return it->second;
    const auto offset = static_cast<uint16_t>(bytes_.size());
    bytes_.push_back(static_cast<uint8_t>(content.size()));
    bytes_.insert(bytes_.end(), content.begin(), content.end());
    offsets_.emplace(std::string(content), offset);
    return offset;
  }
  bool contains(std::string_view content) const {
    return offsets_.count(std::string(content)) != 0;
  }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t>& bytes_;
  std::map<std::string, uint16_t> offsets_;
};

using Candidates = std::set<std::string, std::less<>>;

// Strings of the candidate lengths that repeat often enough to pay for an entry.
Candidates findCandidates(std::span<const uint8_t> data) {
  Candidates candidates;
  for (const uint32_t length : kCandidateLengths) {
    if (data.size() < length) continue;
    std::unordered_map<std::string_view, std::pair<uint32_t, size_t>> seen;  // count, last end
    for (size_t i = 0; i + length <= data.size(); ++i) {
      auto& [count, lastEnd] = seen[view(data, i, length)];
      if (count == 0 || i >= lastEnd) {  // count only occurrences that do not overlap
        ++count;
        lastEnd = i + length;
      }
    }
    for (const auto& [content, use] : seen) {
      if (use.first * (length - kReferenceBytes) > length + 1) candidates.emplace(content);
    }
  }
  return candidates;
}

// Walks `data` replacing the longest known string at each position; `use` is called with
// each replaced string (or the escape byte alone) and `plain` with each byte kept.
template <typename Known, typename Use, typename Plain>
void substitute(std::span<const uint8_t> data, uint8_t escape, Known known, Use use, Plain plain) {
  size_t i = 0;
  while (i < data.size()) {
    bool replaced = false;
    for (const uint32_t length : kCandidateLengths) {
      if (i + length > data.size()) continue;
      const std::string_view piece = view(data, i, length);
      if (known(piece)) {
        use(piece);
        i += length;
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (data[i] == escape) {
      use(view(data, i, 1));
    } else {
      plain(data[i]);
    }
    ++i;
  }
}

std::vector<uint8_t> substitutePass(std::span<const uint8_t> data, uint8_t escape,
                                    Dictionary& dictionary) {
  // A trial run counts how often each new candidate is really used once longer ones have
  // taken their share; only those that pay for their entry are kept.
  const Candidates candidates = findCandidates(data);
  std::map<std::string_view, uint32_t> uses;
  substitute(
      data, escape,
      [&](std::string_view piece) {
        return dictionary.contains(piece) || candidates.count(piece) != 0;
      },
      [&](std::string_view piece) { ++uses[piece]; }, [](uint8_t) {});
  std::vector<std::pair<int64_t, std::string_view>> kept;
  for (const auto& [piece, count] : uses) {
    const auto length = static_cast<int64_t>(piece.size());
    const int64_t gain = count * (length - kReferenceBytes) - (length + 1);
    if (piece.size() > 1 && !dictionary.contains(piece) && gain > 0) kept.emplace_back(gain, piece);
  }
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  for (const auto& [gain, piece] : kept) {
    if (dictionary.size() + piece.size() + 1 > kDictionaryBudget) break;
    dictionary.offsetOf(piece);
  }

  std::vector<uint8_t> out;
  out.reserve(data.size());
  substitute(
      data, escape, [&](std::string_view piece) { return dictionary.contains(piece); },
      [&](std::string_view piece) {
        const uint16_t offset = dictionary.offsetOf(piece);
        out.push_back(escape);
        out.push_back(static_cast<uint8_t>(offset & 0xFF));
        out.push_back(static_cast<uint8_t>(offset >> 8));
      },
      [&](uint8_t b) { out.push_back(b); });
  return out;
}

}  // namespace

SubstitutionEncoding encodeSubstitutions(std::span<const uint8_t> input, uint32_t passes) {
  SubstitutionEncoding encoding;
  Dictionary dictionary(encoding.dictionary);
  std::vector<uint8_t> data(input.begin(), input.end());
  for (uint32_t k = 0; k < passes; ++k) {
    const uint8_t escape = leastFrequentByte(data, false);
    data = substitutePass(data, escape, dictionary);
    encoding.escapes.push_back(escape);
  }
  encoding.stream = std::move(data);
  return encoding;
}

}  // namespace projector::packing
