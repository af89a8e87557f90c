#pragma once
// Pictures for authoring, read from PNG files of any colour type: every pixel's colour and
// opacity (alpha below one half, or a palette entry of that alpha, is transparent), and for an
// indexed PNG its colour indices as well.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace projector::authoring {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

using Colours16 = std::array<Rgb8, 16>;

// A picture as its file stores it: a colour and an opacity for every pixel, row-major; for an
// indexed file also the index of every pixel and the number of entries of its palette.
struct ColourPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb8> colours;
  std::vector<bool> opaque;
  std::optional<std::vector<uint8_t>> indices;
  int paletteEntries = 0;

  std::size_t at(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// Reads a PNG. On failure returns nothing and sets `error`, which names the file.
std::optional<ColourPicture> readPng(const std::string& path, std::string& error);

// Writes an indexed PNG of 8 bits a pixel with the given palette entries (up to 256) and
// their opacities (as many as given; the rest opaque). False on failure.
bool writeIndexedPng(const std::string& path, int width, int height,
                     std::span<const uint8_t> indices, std::span<const Rgb8> entries,
                     std::span<const uint8_t> alpha = {});

}  // namespace projector::authoring
