#include "platform/sdl/picture_painter.h"

#include <algorithm>
#include <cstring>

namespace projector {
namespace {

// The first of `outputs` positions that shows stored position `i` of `stored`. Output o shows
// the stored position under its centre, floor((o + 1/2) * stored / outputs), so i starts at
// ceil((2 i outputs - stored) / (2 stored)): with a whole factor f, at i f.
std::vector<int> starts(int stored, int outputs) {
  std::vector<int> first(static_cast<std::size_t>(stored) + 1);
  first[0] = 0;
  for (int i = 1; i <= stored; ++i)
    first[i] =
        static_cast<int>((2 * int64_t{i} * outputs - stored + 2 * stored - 1) / (2 * stored));
  return first;
}

// Each of `count` pixels of `from` as `Factor` pixels side by side.
template <int Factor>
void widenEach(const uint32_t* from, int count, uint32_t* to) {
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < Factor; ++k) to[i * Factor + k] = from[i];
}

#if defined(__has_builtin)
#if __has_builtin(__builtin_shufflevector)
#define PROJECTOR_PIXEL_SHUFFLES 1
#endif
#endif

#if PROJECTOR_PIXEL_SHUFFLES
// Four pixels in one vector register; loads and stores through memcpy, since a surface row
// need not be aligned.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

Pixels4 load4(const uint32_t* from) {
  Pixels4 v;
  std::memcpy(&v, from, sizeof v);
  return v;
}
void store4(uint32_t* to, Pixels4 v) {
  std::memcpy(to, &v, sizeof v);
}

// The same as widenEach for the factors that windows mostly have, four stored pixels at a
// time into whole vector stores (a stride of three is not one the compiler turns into vectors
// by itself). `count` is a multiple of four.
template <int Factor>
void widen(const uint32_t* from, int count, uint32_t* to) {
  for (int i = 0; i < count; i += 4, to += 4 * Factor) {
    const Pixels4 p = load4(from + i);
    if constexpr (Factor == 2) {
      store4(to, __builtin_shufflevector(p, p, 0, 0, 1, 1));
      store4(to + 4, __builtin_shufflevector(p, p, 2, 2, 3, 3));
    } else if constexpr (Factor == 3) {
      store4(to, __builtin_shufflevector(p, p, 0, 0, 0, 1));
      store4(to + 4, __builtin_shufflevector(p, p, 1, 1, 2, 2));
      store4(to + 8, __builtin_shufflevector(p, p, 2, 3, 3, 3));
    } else {
      static_assert(Factor == 4);
      store4(to, __builtin_shufflevector(p, p, 0, 0, 0, 0));
      store4(to + 4, __builtin_shufflevector(p, p, 1, 1, 1, 1));
      store4(to + 8, __builtin_shufflevector(p, p, 2, 2, 2, 2));
      store4(to + 12, __builtin_shufflevector(p, p, 3, 3, 3, 3));
    }
  }
}
#else
template <int Factor>
void widen(const uint32_t* from, int count, uint32_t* to) {
  widenEach<Factor>(from, count, to);
}
#endif

}  // namespace

void PicturePainter::setColours(const std::array<uint32_t, 16>& pixels) {
  for (std::size_t key = 0; key < pairs_.size(); ++key)
    pairs_[key] = {pixels[key & 0x0F], pixels[key >> 4]};
}

void PicturePainter::layOut(int rows, OutputRect place) {
  rows_ = std::max(rows, 1);
  place_ = place;
  columnStart_ = starts(kScreenWidth, std::max(place.width, 0));
  rowStart_ = starts(rows_, std::max(place.height, 0));
}

OutputRect PicturePainter::paint(const PagePicture& picture, const PageRect& part,
                                 const PixelTarget& target) {
  if (place_.x < 0 || place_.y < 0 || place_.x + place_.width > target.width ||
      place_.y + place_.height > target.height || target.pixels == nullptr)
    return {};
  const int rows = std::min(rows_, picture.rows());
  const int firstColumn = std::clamp(part.x / 8, 0, kBytesPerRow);
  const int endColumn = std::clamp((part.x + part.width + 7) / 8, firstColumn, kBytesPerRow);
  const int firstRow = std::clamp(part.y, 0, rows);
  const int endRow = std::clamp(part.y + part.height, firstRow, rows);
  const int x0 = firstColumn * 8;
  const int x1 = endColumn * 8;
  const int outLeft = columnStart_[x0];
  const int outRight = columnStart_[x1];
  const auto rowBytes = static_cast<std::size_t>(outRight - outLeft) * sizeof(uint32_t);
  const int factor = place_.width % kScreenWidth == 0 ? place_.width / kScreenWidth : 0;
  stored_.resize(static_cast<std::size_t>(x1 - x0));

  for (int y = firstRow; y < endRow; ++y) {
    const int outTop = rowStart_[y];
    const int outBottom = rowStart_[y + 1];
    if (outTop == outBottom || outLeft == outRight) continue;
    for (int column = firstColumn; column < endColumn; ++column) {
      // Byte 2j of `pairs` holds the indices of pixels 2j and 2j + 1, the key of their pair.
      const uint64_t indices = picture.indicesOf(y, column);
      const uint64_t pairs = indices | (indices >> 4);
      uint32_t* pixel = stored_.data() + (column - firstColumn) * 8;
      for (int j = 0; j < 4; ++j)
        std::memcpy(pixel + 2 * j, pairs_[(pairs >> (16 * j)) & 0xFF].data(), 8);
    }
    uint8_t* first = target.pixels +
                     static_cast<std::ptrdiff_t>(place_.y + outTop) * target.pitchBytes +
                     static_cast<std::ptrdiff_t>(place_.x + outLeft) * 4;
    const int count = x1 - x0;
    // The first output row is widened from the stored row, and the others are copies of it;
    // except the short rows of a narrow part, which are widened each, since a copy would cost
    // more in its call than in its bytes.
    constexpr std::size_t kCopiedRowBytes = 512;
    const bool copied = factor == 0 || rowBytes >= kCopiedRowBytes;
    for (int row = outTop; row < outBottom; ++row) {
      auto* out = reinterpret_cast<uint32_t*>(first + static_cast<std::ptrdiff_t>(row - outTop) *
                                                          target.pitchBytes);
      if (row > outTop && copied) {
        std::memcpy(out, first, rowBytes);
      } else if (factor == 1) {
        std::memcpy(out, stored_.data(), rowBytes);
      } else if (factor == 2) {
        widen<2>(stored_.data(), count, out);
      } else if (factor == 3) {
        widen<3>(stored_.data(), count, out);
      } else if (factor == 4) {
        widen<4>(stored_.data(), count, out);
      } else {
        uint32_t* write = out;
        for (int x = x0; x < x1; ++x) {
          const uint32_t colour = stored_[x - x0];
          for (int n = columnStart_[x + 1] - columnStart_[x]; n > 0; --n) *write++ = colour;
        }
      }
    }
  }
  const int outTop = rowStart_[firstRow];
  const int outBottom = rowStart_[endRow];
  if (outTop == outBottom || outLeft == outRight) return {};
  return {place_.x + outLeft, place_.y + outTop, outRight - outLeft, outBottom - outTop};
}

}  // namespace projector
