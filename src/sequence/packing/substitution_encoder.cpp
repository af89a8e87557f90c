#include "sequence/packing/substitution_encoder.h"

#include <algorithm>
#include <array>
#include <map>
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

  // Offset of an entry holding exactly `content`, adding it when new.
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

// Strings of the candidate lengths that repeat often enough to pay for an entry.
void chooseEntries(std::span<const uint8_t> data, Dictionary& dictionary) {
  struct Candidate {
    std::string_view content;
    int64_t gain;
  };
  std::vector<Candidate> candidates;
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
      const int64_t gain = static_cast<int64_t>(use.first) * (length - kReferenceBytes) -
                           static_cast<int64_t>(length + 1);
      if (use.first >= 2 && gain > 0) candidates.push_back({content, gain});
    }
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.gain != b.gain ? a.gain > b.gain : a.content < b.content;
  });
  for (const Candidate& c : candidates) {
    if (dictionary.size() + c.content.size() + 1 > kDictionaryBudget) break;
    dictionary.offsetOf(c.content);
  }
}

std::vector<uint8_t> substitutePass(std::span<const uint8_t> data, uint8_t escape,
                                    Dictionary& dictionary) {
  std::vector<uint8_t> out;
  out.reserve(data.size());
  auto reference = [&](uint16_t offset) {
    out.push_back(escape);
    out.push_back(static_cast<uint8_t>(offset & 0xFF));
    out.push_back(static_cast<uint8_t>(offset >> 8));
  };
  size_t i = 0;
  while (i < data.size()) {
    bool replaced = false;
    for (const uint32_t length : kCandidateLengths) {
      if (i + length > data.size()) continue;
      const std::string_view piece = view(data, i, length);
      if (dictionary.contains(piece)) {
        reference(dictionary.offsetOf(piece));
        i += length;
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (data[i] == escape) {
      reference(dictionary.offsetOf(view(data, i, 1)));
    } else {
      out.push_back(data[i]);
    }
    ++i;
  }
  return out;
}

}  // namespace

SubstitutionEncoding encodeSubstitutions(std::span<const uint8_t> input, uint32_t passes) {
  SubstitutionEncoding encoding;
  Dictionary dictionary(encoding.dictionary);
  std::vector<uint8_t> data(input.begin(), input.end());
  for (uint32_t k = 0; k < passes; ++k) {
    const uint8_t escape = leastFrequentByte(data, false);
    chooseEntries(data, dictionary);
    data = substitutePass(data, escape, dictionary);
    encoding.escapes.push_back(escape);
  }
  encoding.stream = std::move(data);
  return encoding;
}

}  // namespace projector::packing
