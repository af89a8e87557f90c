/*
 * Turns pictures in full colour into pictures of 16 colour indices, by nearest palette colour or
 * by the indices the file already holds, and picks palettes for them. chooseColours gathers the
 * colours of its pictures, lets medianCut reduce them when there are more than 16, and rounds the
 * result to what the DAC can show; mapToPalette then measures pixels against such a palette
 * through nearestTo. Colours become 24-bit keys wherever they are counted, put in order or tested
 * for equality. No state outlives a call.
 */
#include "authoring/colour_mapping.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace projector::authoring {
namespace {

// Packs a colour as 0xRRGGBB, so (1, 2, 3) becomes 0x010203. No two colours share a key, which
// lets the callers rebuild the colour by shifting; as a sort key it orders by red, then green,
// then blue.
uint32_t keyOf(const Rgb8& c) {
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// The sum stays squared because only the order of distances matters. A green difference of 10
// counts 400, the same in blue 200; the largest result, 9 * 255 * 255 = 585225, fits a 32-bit
// long.
long distance(int dr, int dg, int db) {
  return static_cast<long>(dr) * dr * 3 + static_cast<long>(dg) * dg * 4 +
         static_cast<long>(db) * db * 2;
}

// Entries at equal distance resolve to the lowest index, because only a strictly smaller distance
// replaces the best. With a palette padded with black, a black pixel therefore gets the first
// black entry.
uint8_t nearestTo(const Colours16& palette, int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long d = distance(r - palette[i].r, g - palette[i].g, b - palette[i].b);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

// `count` is a weight, not a plain pixel number: chooseColours scales it by picture. It must be at
// least 1, since averageOf divides by the sum of the counts.
struct CountedColour {
  Rgb8 colour;
  uint64_t count = 0;
};

int component(const Rgb8& c, int channel) {
  return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

// A box of the median cut: a stretch of the colour list.
struct Box {
  // Half open: `end` is one past the last colour. The boxes of medianCut cover the list without
  // gaps or overlaps, and none is empty.
  std::size_t begin = 0, end = 0;
};

// The channel in which a box's colours spread most, and how far.
std::pair<int, int> widestChannel(const std::vector<CountedColour>& list, const Box& box) {
  int bestChannel = 0, bestRange = -1;
  for (int channel = 0; channel < 3; ++channel) {
    int low = 255, high = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      low = std::min(low, component(list[i].colour, channel));
      high = std::max(high, component(list[i].colour, channel));
    }
    // On equal spread the earlier channel stays, so red wins over green and green over blue.
    if (high - low > bestRange) {
      bestRange = high - low;
      bestChannel = channel;
    }
  }
  return {bestChannel, bestRange};
}

// The mean weighted by count, rounded to nearest by adding half the divisor: red values 2 and 3
// with count 1 each give (5 + 1) / 2 = 3. The box must not be empty, or `n` would be 0.
Rgb8 averageOf(const std::vector<CountedColour>& list, const Box& box) {
  uint64_t r = 0, g = 0, b = 0, n = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    r += list[i].colour.r * list[i].count;
    g += list[i].colour.g * list[i].count;
    b += list[i].colour.b * list[i].count;
    n += list[i].count;
  }
  return {static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
          static_cast<uint8_t>((b + n / 2) / n)};
}

// Takes the list by value because it sorts stretches of it in place. Sorting inside one box leaves
// the other boxes' colours where they are, so their bounds stay valid. The list must hold at least
// one colour; with fewer colours than `wanted`, fewer come back.
std::vector<Rgb8> medianCut(std::vector<CountedColour> list, std::size_t wanted) {
  std::vector<Box> boxes{{0, list.size()}};
  while (boxes.size() < wanted) {
    // Split the box whose colours spread furthest; a box of one colour cannot be split.
    std::size_t chosen = boxes.size();
    int chosenRange = 0, chosenChannel = 0;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      if (boxes[k].end - boxes[k].begin < 2) continue;
      const auto [channel, range] = widestChannel(list, boxes[k]);
      if (range > chosenRange) {
        chosen = k;
        chosenRange = range;
        chosenChannel = channel;
      }
    }
    if (chosen == boxes.size()) break;
    Box& box = boxes[chosen];
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = list.begin() + static_cast<std::ptrdiff_t>(box.end);
    // The key breaks ties between colours equal in the chosen channel. std::sort does not keep the
    // order of equal elements, so without it the same pictures could give different palettes.
    std::sort(first, last, [&](const CountedColour& a, const CountedColour& b) {
      return std::make_pair(component(a.colour, chosenChannel), keyOf(a.colour)) <
             std::make_pair(component(b.colour, chosenChannel), keyOf(b.colour));
    });
    uint64_t total = 0;
    for (auto it = first; it != last; ++it) total += it->count;
    // The median by pixels, kept inside the box so that both halves hold a colour.
    uint64_t seen = 0;
    std::size_t split = box.begin + 1;
    // Counts 5, 1, 1, 1 split after the first colour, since 2 * 5 >= 8. Counts 1, 1, 1, 5 never
    // reach half before the last colour, so the loop's bound leaves that one alone in the upper
    // half.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += list[i].count;
      split = i + 1;
      if (2 * seen >= total) break;
    }
    // The upper half is made before `box.end` changes, and pushed last: push_back may move the
    // vector's elements, after which the reference `box` no longer holds.
    const Box upper{split, box.end};
    box.end = split;
    boxes.push_back(upper);
  }
  std::vector<Rgb8> colours;
  for (const Box& box : boxes) colours.push_back(averageOf(list, box));
  return colours;
}

uint8_t to6(uint8_t v8) {
  return static_cast<uint8_t>((v8 * 63 + 127) / 255);
}
uint8_t to8(uint8_t v6) {
  return static_cast<uint8_t>((v6 << 2) | (v6 >> 4));
}

}  // namespace

// The round trip moves most values slightly: 128 becomes 32 in 6 bits and 130 again in 8, while 0
// and 255 stay. A second pass changes nothing, so colours rounded once can be compared with
// others.
Rgb8 asShownByDac(const Rgb8& c) {
  return {to8(to6(c.r)), to8(to6(c.g)), to8(to6(c.b))};
}

uint8_t nearestColour(const Colours16& palette, const Rgb8& c) {
  return nearestTo(palette, c.r, c.g, c.b);
}

PngPicture mapToPalette(const ColourPicture& picture, const Colours16& palette, bool dither,
                        MappingSummary* summary) {
  PngPicture out;
  out.width = picture.width;
  out.height = picture.height;
  out.pixels.assign(picture.colours.size(), PngPicture::kTransparentPixel);
  // Errors in sixteenths of a level, for this row and the next.
  const auto width = static_cast<std::size_t>(picture.width);
  // Column x lives in cell x + 1. Sixteenths keep the weights 7, 3, 5 and 1 whole numbers, and
  // they are divided only when a pixel is read.
  std::vector<std::array<int, 3>> here(width + 2), below(width + 2);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t i = picture.at(x, y);
      if (!picture.opaque[i]) continue;
      const Rgb8 c = picture.colours[i];
      if (!dither) {
        out.pixels[i] = nearestColour(palette, c);
        continue;
      }
      std::array<int, 3> value{};
      for (int k = 0; k < 3; ++k)
        value[k] = std::clamp(component(c, k) + here[x + 1][k] / 16, 0, 255);
      const uint8_t index = nearestTo(palette, value[0], value[1], value[2]);
      out.pixels[i] = index;
      // The error is taken from the clamped value, so it cannot build up beyond what a pixel can
      // hold. A red error of 16 gives the right neighbour 16 * 7 = 112 sixteenths, or 7 levels.
      // Shares for clear pixels or those outside the picture are dropped.
      const auto spread = [&](std::vector<std::array<int, 3>>& row, int column, int weight) {
        if (column < 0 || column >= picture.width) return;
        const int rowY = &row == &here ? y : y + 1;
        if (rowY >= picture.height || !picture.opaque[picture.at(column, rowY)]) return;
        for (int k = 0; k < 3; ++k)
          row[column + 1][k] += (value[k] - component(palette[index], k)) * weight;
      };
      spread(here, x + 1, 7);
      spread(below, x - 1, 3);
      spread(below, x, 5);
      spread(below, x + 1, 1);
    }
    // The next row's errors become the current ones, and the used row is cleared to collect anew;
    // otherwise old errors would be added a second time.
    std::swap(here, below);
    std::fill(below.begin(), below.end(), std::array<int, 3>{});
  }
  if (summary) {
    // A colour that the DAC shows as a palette colour is that colour.
    std::set<uint32_t> seen;
    std::set<uint32_t> inPalette;
    for (const Rgb8& c : palette) inPalette.insert(keyOf(asShownByDac(c)));
    for (std::size_t i = 0; i < picture.colours.size(); ++i)
      if (picture.opaque[i]) seen.insert(keyOf(picture.colours[i]));
    summary->colours = seen.size();
    summary->notInPalette = 0;
    for (const uint32_t key : seen) {
      const Rgb8 c{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                   static_cast<uint8_t>(key)};
      summary->notInPalette += inPalette.count(keyOf(asShownByDac(c))) == 0;
    }
  }
  return out;
}

Colours16 chooseColours(std::span<const ColourPicture* const> pictures) {
  // Each picture weighs the same, so that a small picture's colours are not lost to a large
  // one's: a colour counts by the share of its picture's pixels it covers.
  constexpr uint64_t kPictureWeight = uint64_t{1} << 24;
  // Ordered maps make the list, and so the palette, independent of the order in which pixels were
  // met.
  std::map<uint32_t, uint64_t> counts;
  for (const ColourPicture* picture : pictures) {
    std::map<uint32_t, uint64_t> own;
    uint64_t opaque = 0;
    for (std::size_t i = 0; i < picture->colours.size(); ++i)
      if (picture->opaque[i]) {
        ++own[keyOf(picture->colours[i])];
        ++opaque;
      }
    // A colour on 25 of 100 pixels weighs 4194304, as does one on 2500 of 10000. The floor of 1
    // keeps very rare colours from a weight of zero. `opaque` cannot be 0 here, because `own`
    // would then be empty.
    for (const auto& [key, count] : own)
      counts[key] += std::max<uint64_t>(1, count * kPictureWeight / opaque);
  }
  std::vector<CountedColour> list;
  for (const auto& [key, count] : counts)
    list.push_back({{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                     static_cast<uint8_t>(key)},
                    count});
  std::vector<Rgb8> chosen;
  if (list.size() <= 16) {
    for (const CountedColour& c : list) chosen.push_back(c.colour);
  } else {
    chosen = medianCut(std::move(list), 16);
  }
  // Rounding comes after the choice, so two close colours can turn equal and both keep their
  // entry.
  for (Rgb8& c : chosen) c = asShownByDac(c);
  const auto lightness = [](const Rgb8& c) { return 299 * c.r + 587 * c.g + 114 * c.b; };
  std::stable_sort(chosen.begin(), chosen.end(), [&](const Rgb8& a, const Rgb8& b) {
    return std::make_pair(lightness(a), keyOf(a)) < std::make_pair(lightness(b), keyOf(b));
  });
  // Starts all black, which is also the result when no picture has an opaque pixel.
  Colours16 palette{};
  std::copy_n(chosen.begin(), std::min<std::size_t>(chosen.size(), 16), palette.begin());
  return palette;
}

std::optional<PngPicture> pictureByIndices(const ColourPicture& picture, const std::string& path,
                                           std::string& error) {
  if (!picture.indices) {
    error = path +
            " is not an indexed PNG, so it has no colour indices to read ('indices'): "
            "leave out 'indices' to map its colours to the palette";
    return std::nullopt;
  }
  constexpr uint8_t kHighestIndex = 15;
  PngPicture out;
  out.width = picture.width;
  out.height = picture.height;
  out.pixels.resize(picture.colours.size());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t i = picture.at(x, y);
      const uint8_t index = (*picture.indices)[i];
      // Clear pixels are tested first, so an index above 15 on a clear pixel is no error.
      if (!picture.opaque[i]) {
        out.pixels[i] = PngPicture::kTransparentPixel;
      } else if (index > kHighestIndex) {
        error = path + ": pixel " + std::to_string(x) + "," + std::to_string(y) +
                " uses colour index " + std::to_string(index) +
                ", and read by index ('indices') a picture may use indices 0 to 15 only: save it "
                "as RGB, or use 'palette NAME auto', or leave out 'indices' to map its colours to "
                "the palette";
        return std::nullopt;
      } else {
        out.pixels[i] = index;
      }
    }
  }
  return out;
}

}  // namespace projector::authoring
