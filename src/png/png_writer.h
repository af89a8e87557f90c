#pragma once
// PNG files of the visible page, of any RGB picture and of 16-colour index pictures.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/planar_display.h"
#include "display/presenter.h"

namespace projector {

// Writes the visible page as a PNG at its stored size. The pixel aspect of the display kind
// (square on VGA, 35/48 wide-to-tall on EGA) goes into the pHYs chunk. False on failure.
bool writeScreenshotPng(const PlanarDisplay& display, DisplayKind kind, const std::string& path);

// The same PNG as bytes, for a writer that puts files in place itself; empty on failure.
std::vector<uint8_t> screenshotPng(const PlanarDisplay& display, DisplayKind kind);
std::vector<uint8_t> encodeRgbPng(int width, int height, std::span<const uint8_t> rgb,
                                  uint32_t pixelsPerMetreX = 0, uint32_t pixelsPerMetreY = 0);
// A picture with transparency (R, G, B, A a pixel) as a PNG; empty on failure.
std::vector<uint8_t> encodeRgbaPng(int width, int height, std::span<const uint8_t> rgba);

// Any RGB picture as a PNG (for difference pictures of tests and tools).
bool writeRgbPng(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
                 uint32_t pixelsPerMetreX = 0, uint32_t pixelsPerMetreY = 0);

// Indices (one byte a pixel, values 0..15, row-major) as a 4-bit paletted PNG; empty on
// failure. A pixel aspect other than 1:1 goes into the pHYs chunk.
std::vector<uint8_t> encodeIndexedPng(int width, int height, const uint8_t* indices,
                                      const std::array<Rgb, 16>& colours, int aspectNum,
                                      int aspectDen);

}  // namespace projector
