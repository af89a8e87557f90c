#pragma once
// Pictures in colours, as PNG files hold them, and the ways they become the 16 colour indices
// of a sequence: the nearest colour of a palette (with or without Floyd-Steinberg dithering),
// and a palette of 16 colours chosen for the pictures themselves (median cut).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "png/png_picture.h"

namespace projector::authoring {

// One colour index (0..15) per pixel, row-major; kTransparentPixel where the picture is clear.
struct PngPicture {
  static constexpr uint8_t kTransparentPixel = 0xFE;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What mapping to a palette did: how many different colours the opaque pixels have, and how
// many of them the palette lacks (those were replaced by their nearest).
struct MappingSummary {
  std::size_t colours = 0;
  std::size_t notInPalette = 0;
};

// The index of the palette colour nearest to `c`, weighing green most and blue least, roughly
// as the eye does.
uint8_t nearestColour(const Colours16& palette, const Rgb8& c);

// Every opaque pixel as its nearest palette colour; with `dither`, the error of each pixel is
// spread over its neighbours (Floyd-Steinberg), so that gradients show no bands.
PngPicture mapToPalette(const ColourPicture& picture, const Colours16& palette, bool dither,
                        MappingSummary* summary = nullptr);

// 16 colours for the opaque pixels of all the pictures: their own colours when they have at
// most 16, else a median cut of their colours weighted by how much of its picture each covers
// (every picture weighs the same). Colours are
// rounded to the 6 bits a component of the DAC and ordered from dark to light; the rest of the
// 16 is black.
Colours16 chooseColours(std::span<const ColourPicture* const> pictures);

// A colour of 8 bits a component as the DAC shows it after rounding to its 6 bits.
Rgb8 asShownByDac(const Rgb8& c);

// An indexed picture taken by its colour indices, as a picture drawn for the sequence's palette
// means them. Nothing, with `error` set, when the picture is not indexed or a pixel uses an
// index above 15.
std::optional<PngPicture> pictureByIndices(const ColourPicture& picture, const std::string& path,
                                           std::string& error);

}  // namespace projector::authoring
