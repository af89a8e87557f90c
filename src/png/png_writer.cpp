#include "png/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "display/presenter.h"

namespace projector {

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// The aspect of the display kind's pixels, as pHYs gives it: with the unit "unknown" only the
// ratio counts. EGA pixels are 35/48 as wide as tall on a 4:3 screen (640 x 350 shown as 4:3),
// VGA pixels are square. A pixel's width is 1 / (pixels per unit in x), so x : y = 48 : 35
// makes it 35/48 of its height.
struct PixelAspect {
  uint32_t x, y;
};
PixelAspect pixelAspect(DisplayKind kind) {
  return kind == DisplayKind::Ega ? PixelAspect{48, 35} : PixelAspect{1, 1};
}

// 8 bits a channel, 3 channels (RGB) or 4 (RGBA).
std::vector<uint8_t> encodePng(int width, int height, std::span<const uint8_t> pixels, int channels,
                               uint32_t pixelsPerMetreX, uint32_t pixelsPerMetreY) {
  const auto rowBytes = static_cast<std::size_t>(width) * channels;
  if (width <= 0 || height <= 0 || pixels.size() < rowBytes * height) return {};
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, appendToVector, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (pixelsPerMetreX != 0 && pixelsPerMetreY != 0)
    png_set_pHYs(png, info, pixelsPerMetreX, pixelsPerMetreY, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + rowBytes * y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<uint8_t> encodeRgbPng(int width, int height, std::span<const uint8_t> rgb,
                                  uint32_t pixelsPerMetreX, uint32_t pixelsPerMetreY) {
  return encodePng(width, height, rgb, 3, pixelsPerMetreX, pixelsPerMetreY);
}

std::vector<uint8_t> encodeRgbaPng(int width, int height, std::span<const uint8_t> rgba) {
  return encodePng(width, height, rgba, 4, 0, 0);
}

bool writeRgbPng(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
                 uint32_t pixelsPerMetreX, uint32_t pixelsPerMetreY) {
  const std::vector<uint8_t> png =
      encodeRgbPng(width, height, rgb, pixelsPerMetreX, pixelsPerMetreY);
  if (png.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  return (std::fclose(file) == 0) && written;
}

std::vector<uint8_t> screenshotPng(const PlanarDisplay& display, DisplayKind kind) {
  const PixelAspect aspect = pixelAspect(kind);
  return encodeRgbPng(kScreenWidth, visibleRows(kind), visibleRgb(display, kind), aspect.x,
                      aspect.y);
}

bool writeScreenshotPng(const PlanarDisplay& display, DisplayKind kind, const std::string& path) {
  const PixelAspect aspect = pixelAspect(kind);
  return writeRgbPng(path, kScreenWidth, visibleRows(kind), visibleRgb(display, kind), aspect.x,
                     aspect.y);
}

namespace {
constexpr int kIndexedBitDepth = 4;
}  // namespace

namespace {

// Two indices a byte, the left pixel in the high half, as a 4-bit PNG row holds them.
void packIndices(const uint8_t* in, int width, png_byte* out) {
  const int pairs = width / 2;
  for (int i = 0; i < pairs; ++i)
    out[i] = static_cast<png_byte>((in[2 * i] & 15) << 4 | (in[2 * i + 1] & 15));
  if (width % 2 != 0) out[pairs] = static_cast<png_byte>((in[width - 1] & 15) << 4);
}

}  // namespace

std::vector<uint8_t> encodeIndexedPng(int width, int height, const uint8_t* indices,
                                      const std::array<Rgb, 16>& colours, int aspectNum,
                                      int aspectDen) {
  if (width <= 0 || height <= 0) return {};
  // Packed before libpng starts, away from its setjmp, where the loop stays fast.
  const auto rowBytes = static_cast<std::size_t>(width + 1) / 2;
  const std::unique_ptr<png_byte[]> packed(new png_byte[rowBytes * height]);  // all written
  for (int y = 0; y < height; ++y)
    packIndices(indices + static_cast<std::size_t>(y) * width, width, packed.get() + rowBytes * y);
  std::vector<uint8_t> out;
  out.reserve(rowBytes * height / 2);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, appendToVector, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               kIndexedBitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette{};
  for (std::size_t c = 0; c < palette.size(); ++c)
    palette[c] = {colours[c].r, colours[c].g, colours[c].b};
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (aspectNum != aspectDen)  // pixel width : height = aspectNum : aspectDen
    png_set_pHYs(png, info, static_cast<png_uint_32>(aspectDen),
                 static_cast<png_uint_32>(aspectNum), PNG_RESOLUTION_UNKNOWN);
  // Paletted pictures compress best unfiltered. zlib's level 2 is as fast as level 1 on these
  // dithered pictures and makes files a tenth smaller (the demo show: 13.9 MB against 15.1).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 2);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, packed.get() + rowBytes * y);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace projector
