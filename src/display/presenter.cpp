#include "display/presenter.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace projector {

namespace {

Rgb rgbFrom6Bit(const std::array<uint8_t, 3>& components) {
  return {scale6To8(components[0]), scale6To8(components[1]), scale6To8(components[2])};
}

}  // namespace

Rgb egaColour(uint8_t value) {
  return rgbFrom6Bit(egaComponents(value));
}

Rgb colourOf(const PlanarDisplay& display, DisplayKind kind, uint8_t colourIndex) {
  if (kind == DisplayKind::Ega) return egaColour(display.paletteRegister(colourIndex));
  return rgbFrom6Bit(display.dacEntry(display.dacIndexOf(colourIndex)));
}

std::vector<uint8_t> visibleIndices(const PlanarDisplay& display, DisplayKind kind) {
  const int rows = visibleRows(kind);
  std::vector<uint8_t> out(static_cast<std::size_t>(kScreenWidth) * rows);
  for (int y = 0; y < rows; ++y) {
    for (int column = 0; column < kBytesPerRow; ++column) {
      const auto offset = static_cast<uint16_t>(y * kBytesPerRow + column);
      const uint8_t p0 = display.planeByte(0, offset), p1 = display.planeByte(1, offset);
      const uint8_t p2 = display.planeByte(2, offset), p3 = display.planeByte(3, offset);
      uint8_t* pixel =
          &out[static_cast<std::size_t>(y) * kScreenWidth + column * PlanarDisplay::kPixelsPerByte];
      for (int bit = 0; bit < PlanarDisplay::kPixelsPerByte; ++bit) {
        const int shift = PlanarDisplay::kPixelsPerByte - 1 - bit;
        pixel[bit] = static_cast<uint8_t>(((p0 >> shift) & 1) | (((p1 >> shift) & 1) << 1) |
                                          (((p2 >> shift) & 1) << 2) | (((p3 >> shift) & 1) << 3));
      }
    }
  }
  return out;
}

std::vector<uint8_t> visibleRgb(const PlanarDisplay& display, DisplayKind kind) {
  std::array<Rgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = colourOf(display, kind, static_cast<uint8_t>(c));
  return rgbOfIndices(visibleIndices(display, kind), colours);
}

std::vector<uint8_t> rgbOfIndices(std::span<const uint8_t> indices,
                                  const std::array<Rgb, 16>& colours) {
  std::vector<uint8_t> rgb(indices.size() * 3);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Rgb c = colours[indices[i] & 15];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

bool writeRgbPng(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
                 uint32_t pixelsPerMetreX, uint32_t pixelsPerMetreY) {
  if (rgb.size() < static_cast<std::size_t>(width) * height * 3) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (pixelsPerMetreX != 0 && pixelsPerMetreY != 0)
    png_set_pHYs(png, info, pixelsPerMetreX, pixelsPerMetreY, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * width * 3));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writeScreenshotPng(const PlanarDisplay& display, DisplayKind kind, const std::string& path) {
  const std::vector<uint8_t> rgb = visibleRgb(display, kind);
  // pHYs with unit "unknown" gives the aspect ratio only: EGA pixels are 35/48 as wide as tall
  // on a 4:3 screen (640 x 350 shown as 4:3), VGA pixels are square. A pixel's width is
  // 1 / (pixels per unit in x), so x : y = 48 : 35 makes it 35/48 of its height.
  const uint32_t x = kind == DisplayKind::Ega ? 48 : 1;
  const uint32_t y = kind == DisplayKind::Ega ? 35 : 1;
  return writeRgbPng(path, kScreenWidth, visibleRows(kind), rgb, x, y);
}

}  // namespace projector
