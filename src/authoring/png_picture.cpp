/*
 * Turns a PNG file into a picture with one byte per pixel, a colour index from 0 to 15 or the
 * transparent marker. libpng is set up so that indexed files arrive as one index byte per pixel
 * and the other colour types as four bytes: red, green, blue and alpha. One loop over the pixels
 * then keeps the index or looks for the closest palette entry. Errors found here and errors raised
 * inside libpng both end as an empty result with a message in error.
 */
#include "authoring/png_picture.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace projector::authoring {
namespace {

// Weighted squared distance, with green counting most: a difference of 10 costs 400 in green, 300
// in red and 200 in blue. On a tie the lower index stays, because a later entry must be strictly
// closer.
uint8_t nearest(const std::array<Rgb8, 16>& palette, uint8_t r, uint8_t g, uint8_t b) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
    const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Runs before the file is closed, since the state is made after it; info may still be null when
  // its creation failed.
  ~PngReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

std::optional<PngPicture> readPngPicture(const std::string& path,
                                         const std::array<Rgb8, 16>& palette, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  PngReadState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (state.png) state.info = png_create_info_struct(state.png);
  if (!state.png || !state.info) {
    error = "out of memory reading " + path;
    return std::nullopt;
  }
  // libpng reports errors by longjmp back to the setjmp below, which skips the destructors of
  // everything made after it: every object that owns memory is made before it.
  PngPicture picture;
  std::vector<std::vector<png_byte>> rows;
  std::vector<bool> clearEntry(256, false);
  std::vector<png_bytep> pointers;
  if (setjmp(png_jmpbuf(state.png))) {
    error = path + " is not a readable PNG file";
    return std::nullopt;
  }
  png_init_io(state.png, file.get());
  png_read_info(state.png, state.info);
  const png_uint_32 width = png_get_image_width(state.png, state.info);
  const png_uint_32 height = png_get_image_height(state.png, state.info);
  if (width == 0 || height == 0 || width > 4096 || height > 4096) {
    error = path + ": pictures must be between 1 and 4096 pixels each way";
    return std::nullopt;
  }
  const int colourType = png_get_color_type(state.png, state.info);
  const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(state.png, state.info, &entries, &count);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p unused = nullptr;
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS))
      png_get_tRNS(state.png, state.info, &alpha, &alphaCount, &unused);
    // Entries the file gives no alpha for stay opaque; 127 counts as clear and 128 does not.
    for (int i = 0; i < alphaCount; ++i) clearEntry[i] = alpha[i] < 128;
    // Files of 1, 2 or 4 bits per pixel are widened to a byte each, so rows[y][x] below is the
    // index itself.
    png_set_packing(state.png);
  } else {
    if (png_get_bit_depth(state.png, state.info) == 16) png_set_strip_16(state.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(state.png);
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(state.png);
    // Opaque alpha is added where there is none, so a pixel takes four bytes whatever the colour
    // type.
    png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
  }
  // Must follow the transformations: the row size asked for next then counts the converted bytes.
  png_read_update_info(state.png, state.info);
  const std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  rows.assign(height, std::vector<png_byte>(rowBytes));
  pointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) pointers[y] = rows[y].data();
  png_read_image(state.png, pointers.data());
  png_read_end(state.png, nullptr);

  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  for (png_uint_32 y = 0; y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      uint8_t colour;
      if (indexed) {
        const uint8_t index = rows[y][x];
        // The clear test comes first, so a transparent entry may have an index above 15.
        if (clearEntry[index]) {
          colour = PngPicture::kTransparentPixel;
        } else if (index > 15) {
          error = path + ": an indexed picture may use colour indices 0 to 15 only (pixel " +
                  std::to_string(x) + "," + std::to_string(y) + " uses " + std::to_string(index) +
                  ")";
          return std::nullopt;
        } else {
          colour = index;
        }
      } else {
        const png_byte* px = &rows[y][x * 4];
        colour =
            px[3] < 128 ? PngPicture::kTransparentPixel : nearest(palette, px[0], px[1], px[2]);
      }
      picture.pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
  }
  return picture;
}

}  // namespace projector::authoring
