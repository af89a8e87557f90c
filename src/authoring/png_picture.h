#pragma once
// Pictures for authoring, read from PNG files: indexed PNGs keep their colour indices (at most
// 16 colours, a fully transparent entry marks transparency); RGB and RGBA PNGs are mapped to
// the nearest colour of a given palette, with alpha below one half as transparent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace projector::authoring {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
};

// One colour index (0..15) per pixel, row-major; kTransparentPixel where the PNG is clear.
struct PngPicture {
  static constexpr uint8_t kTransparentPixel = 0xFE;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a PNG. `palette` maps RGB pictures; indexed pictures use their own indices. On failure
// returns nothing and sets `error`.
std::optional<PngPicture> readPngPicture(const std::string& path,
                                         const std::array<Rgb8, 16>& palette, std::string& error);

}  // namespace projector::authoring
