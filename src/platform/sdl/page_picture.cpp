#include "platform/sdl/page_picture.h"

#include <algorithm>
#include <cstring>

namespace projector {
namespace {

// A plane byte spread over eight bytes: bit 7 (the leftmost pixel) into the lowest byte.
constexpr std::array<uint64_t, 256> makeSpread() {
  std::array<uint64_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value)
    for (int i = 0; i < 8; ++i)
      if (value & (0x80u >> i)) table[value] |= uint64_t{1} << (8 * i);
  return table;
}
constexpr std::array<uint64_t, 256> kSpread = makeSpread();

bool sameColours(const std::array<Rgb, 16>& a, const std::array<Rgb, 16>& b) {
  for (int c = 0; c < 16; ++c)
    if (a[c].r != b[c].r || a[c].g != b[c].g || a[c].b != b[c].b) return false;
  return true;
}

// The page is compared in groups of eight bytes (64 pixels) across; a rectangle of changes is
// a run of neighbouring changed groups over consecutive rows, narrowed to the bytes that differ.
constexpr int kGroupBytes = 8;
constexpr int kGroups = kBytesPerRow / kGroupBytes;
static_assert(kGroups * kGroupBytes == kBytesPerRow && kGroups < 32);

uint64_t eightBytesAt(const uint8_t* from) {
  uint64_t value = 0;
  std::memcpy(&value, from, sizeof value);
  return value;
}

using Planes = std::array<const uint8_t*, 4>;

// One bit for each group of the row at `start` that differs in any plane.
uint32_t differingGroups(const Planes& now, const Planes& was, std::size_t start) {
  uint32_t groups = 0;
  for (int g = 0; g < kGroups; ++g) {
    const std::size_t at = start + static_cast<std::size_t>(g) * kGroupBytes;
    uint64_t difference = 0;
    for (int k = 0; k < 4; ++k) difference |= eightBytesAt(now[k] + at) ^ eightBytesAt(was[k] + at);
    if (difference != 0) groups |= 1u << g;
  }
  return groups;
}

bool byteDiffers(const Planes& now, const Planes& was, std::size_t at) {
  for (int k = 0; k < 4; ++k)
    if (now[k][at] != was[k][at]) return true;
  return false;
}

// A rectangle still growing downwards: the groups [first, end) changed in every row since
// `top`, and bytes [left, right) of them differ in one row or another.
struct OpenRect {
  int firstGroup = 0;
  int endGroup = 0;
  int top = 0;
  int left = 0;
  int right = 0;
  bool continued = false;
};

int64_t area(const PageRect& r) {
  return int64_t{r.width} * r.height;
}

PageRect boxRound(const PageRect& a, const PageRect& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

uint64_t PagePicture::indicesOf(int row, int column) const {
  const std::size_t offset = static_cast<std::size_t>(row) * kBytesPerRow + column;
  return kSpread[planes_[0][offset]] | (kSpread[planes_[1][offset]] << 1) |
         (kSpread[planes_[2][offset]] << 2) | (kSpread[planes_[3][offset]] << 3);
}

std::span<const PageRect> PagePicture::take(const PlanarDisplay& display, DisplayKind kind) {
  const int rows = visibleRows(kind);
  const std::size_t bytes = static_cast<std::size_t>(rows) * kBytesPerRow;
  std::array<Rgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = colourOf(display, kind, static_cast<uint8_t>(c));
  changes_.clear();

  if (!valid_ || kind != kind_ || !sameColours(colours, colours_)) {
    kind_ = kind;
    colours_ = colours;
    for (int k = 0; k < 4; ++k)
      planes_[k].assign(display.plane(k).begin(),
                        display.plane(k).begin() + static_cast<long>(bytes));
    valid_ = true;
    changes_.push_back({0, 0, kScreenWidth, rows});
    return changes_;
  }

  bool same = true;
  for (int k = 0; k < 4 && same; ++k)
    same = std::memcmp(display.plane(k).data(), planes_[k].data(), bytes) == 0;
  if (same) return changes_;

  Planes now{};
  Planes was{};
  std::array<uint8_t*, 4> copy{};
  for (int k = 0; k < 4; ++k) {
    now[k] = display.plane(k).data();
    copy[k] = planes_[k].data();
    was[k] = copy[k];
  }
  std::array<OpenRect, kGroups> open{};
  int opened = 0;
  const auto emit = [&](const OpenRect& r, int endRow) {
    PageRect rect{r.left * 8, r.top, (r.right - r.left) * 8, endRow - r.top};
    if (static_cast<int>(changes_.size()) < kMostRects) {
      changes_.push_back(rect);
      return;
    }
    // Joined with the one whose box round both is the least larger than the two.
    PageRect* best = nullptr;
    int64_t bestExtra = 0;
    for (PageRect& other : changes_) {
      const PageRect box = boxRound(other, rect);
      const int64_t extra = area(box) - area(other) - area(rect);
      if (best == nullptr || extra < bestExtra) {
        best = &other;
        bestExtra = extra;
      }
    }
    *best = boxRound(*best, rect);
  };
  for (int y = 0; y < rows; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kBytesPerRow;
    const uint32_t groups = differingGroups(now, was, start);
    for (int i = 0; i < opened; ++i) open[i].continued = false;
    for (int g = 0; g < kGroups;) {
      if ((groups & (1u << g)) == 0) {
        ++g;
        continue;
      }
      const int firstGroup = g;
      while (g < kGroups && (groups & (1u << g)) != 0) ++g;
      // The bytes of the run that differ, from the first to the last.
      int left = firstGroup * kGroupBytes;
      while (!byteDiffers(now, was, start + left)) ++left;
      int right = g * kGroupBytes;
      while (!byteDiffers(now, was, start + right - 1)) --right;
      for (int k = 0; k < 4; ++k)
        std::memcpy(copy[k] + start + left, now[k] + start + left,
                    static_cast<std::size_t>(right - left));
      OpenRect* goesOn = nullptr;
      for (int i = 0; i < opened && goesOn == nullptr; ++i)
        if (open[i].firstGroup == firstGroup && open[i].endGroup == g) goesOn = &open[i];
      if (goesOn == nullptr) {
        goesOn = &open[opened++];
        *goesOn = {firstGroup, g, y, left, right, false};
      }
      goesOn->left = std::min(goesOn->left, left);
      goesOn->right = std::max(goesOn->right, right);
      goesOn->continued = true;
    }
    // The rectangles that this row does not go on with end above it.
    int kept = 0;
    for (int i = 0; i < opened; ++i) {
      if (open[i].continued)
        open[kept++] = open[i];
      else
        emit(open[i], y);
    }
    opened = kept;
  }
  for (int i = 0; i < opened; ++i) emit(open[i], rows);
  std::sort(changes_.begin(), changes_.end(), [](const PageRect& a, const PageRect& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return changes_;
}

}  // namespace projector
