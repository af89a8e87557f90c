#pragma once
// Pictures for authoring, read from PNG files of any colour type: every pixel's colour and
// opacity (alpha below one half, or a palette entry of that alpha, is transparent), and for an
// indexed PNG its colour indices as well.

#include <optional>
#include <span>
#include <string>

#include "authoring/colour_mapping.h"

namespace projector::authoring {

// Reads a PNG. On failure returns nothing and sets `error`, which names the file.
std::optional<ColourPicture> readPng(const std::string& path, std::string& error);

// An indexed picture taken by its colour indices, as a picture drawn for the sequence's palette
// means them. Nothing, with `error` set, when the picture is not indexed or a pixel uses an
// index above 15.
std::optional<PngPicture> pictureByIndices(const ColourPicture& picture, const std::string& path,
                                           std::string& error);

// Writes an indexed PNG of 8 bits a pixel with the given palette entries (up to 256) and
// their opacities (as many as given; the rest opaque). False on failure.
bool writeIndexedPng(const std::string& path, int width, int height,
                     std::span<const uint8_t> indices, std::span<const Rgb8> entries,
                     std::span<const uint8_t> alpha = {});

}  // namespace projector::authoring
