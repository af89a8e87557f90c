#include "interaction/enabled_keys.h"

#include <algorithm>

namespace projector {
namespace {

constexpr uint8_t kEnd = ScriptKeySettings::kEnd;
constexpr uint8_t kEveryKey = ScriptKeySettings::kEveryKey;

// Index of the end mark; the list's own size when a damaged list has none.
std::size_t endOf(const EnabledKeyList& list) {
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), kEnd) - list.begin());
}

// Index of the code among the entries before the end mark, or the end mark's index.
std::size_t find(const EnabledKeyList& list, uint8_t code) {
  const std::size_t end = endOf(list);
  return static_cast<std::size_t>(
      std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end), code) -
      list.begin());
}

}  // namespace

bool keyIsEnabled(const EnabledKeyList& list, uint8_t code) {
  if (list[0] == kEveryKey) return true;
  return find(list, code) != endOf(list);
}

void enableKey(EnabledKeyList& list, uint8_t code) {
  const std::size_t end = endOf(list);
  if (find(list, code) != end) return;
  if (end + 1 >= list.size()) return;
  list[end] = code;
  list[end + 1] = kEnd;
}

void disableKey(EnabledKeyList& list, uint8_t code) {
  const std::size_t end = endOf(list);
  const std::size_t at = find(list, code);
  if (at == end) return;
  const std::size_t last = std::min(end, list.size() - 1);
  std::copy(list.begin() + static_cast<std::ptrdiff_t>(at + 1),
            list.begin() + static_cast<std::ptrdiff_t>(last + 1),
            list.begin() + static_cast<std::ptrdiff_t>(at));
  list[last] = kEnd;
}

void enableEveryKey(EnabledKeyList& list) {
  list[0] = kEveryKey;
  list[1] = kEnd;
}

void disableEveryKey(EnabledKeyList& list) {
  list[0] = kEnd;
}

}  // namespace projector
