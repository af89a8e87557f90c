/*
 * Turns PNG files into flat arrays of colour and opacity, and writes index arrays out as paletted
 * PNGs. Reading opens and checks the file, has libpng bring each pixel to one index byte or four
 * bytes of colour and alpha, then copies the rows into the picture. In both directions a libpng
 * failure jumps back to a setjmp, so the order in which objects are made matters. The caller sees
 * failure as an empty result or false.
 */
#include "png/png_picture.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace projector::authoring {
namespace {

// Frees libpng's structures on every return from the reader; info is still null if only the first
// could be made.
struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// libpng's own words go into the message that names the file, never straight to the terminal.
extern "C" void keepPngError(png_structp png, png_const_charp message) {
  // The error pointer is the string given at creation. The writer gives null, so its message is
  // dropped. libpng must not get control back after an error, hence the jump.
  if (auto* kept = static_cast<std::string*>(png_get_error_ptr(png))) *kept = message;
  png_longjmp(png, 1);
}
extern "C" void ignorePngWarning(png_structp, png_const_charp) {}

// A picture is only ever a regular file: a pipe or a device named as one is refused without
// waiting for it.
FILE* openRegularFile(const std::string& path, std::string& error) {
  // O_NONBLOCK lets the open of a pipe without a writer return at once. The type is then checked
  // on the open descriptor, so the file checked is the file read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    // The message is built before close, which may change errno.
    error = "cannot open " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "cannot open " + path + ": it is not a regular file";
    ::close(fd);
    return nullptr;
  }
  // On success the stream owns the descriptor and fclose closes both; on failure it is still ours
  // to close.
  FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    ::close(fd);
  }
  return file;
}

constexpr uint8_t kHalfAlpha = 128;
constexpr int kLargestSide = 4096;

}  // namespace

std::optional<ColourPicture> readPng(const std::string& path, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(openRegularFile(path, error), &std::fclose);
  if (!file) return std::nullopt;
  PngReadState state;
  std::string libraryMessage;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &libraryMessage, keepPngError,
                                     ignorePngWarning);
  if (state.png) state.info = png_create_info_struct(state.png);
  if (!state.png || !state.info) {
    error = "out of memory reading " + path;
    return std::nullopt;
  }
  // libpng reports errors by longjmp back to the setjmp below, which skips the destructors of
  // everything made after it: every object that owns memory is made before it.
  ColourPicture picture;
  std::vector<std::vector<png_byte>> rows;
  std::vector<Rgb8> entries;
  std::vector<bool> clearEntry;
  std::vector<png_bytep> pointers;
  if (setjmp(png_jmpbuf(state.png))) {
    error = path + " is not a readable PNG file" +
            (libraryMessage.empty() ? "" : " (" + libraryMessage + ")");
    return std::nullopt;
  }
  png_init_io(state.png, file.get());
  png_read_info(state.png, state.info);
  const png_uint_32 width = png_get_image_width(state.png, state.info);
  const png_uint_32 height = png_get_image_height(state.png, state.info);
  // Checked before any row is allocated, which keeps the row data within 4096 x 4096 x 4 bytes, 64
  // MiB.
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
    error = path + ": pictures must be between 1 and 4096 pixels each way";
    return std::nullopt;
  }
  const int colourType = png_get_color_type(state.png, state.info);
  const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    png_colorp plte = nullptr;
    int count = 0;
    png_get_PLTE(state.png, state.info, &plte, &count);
    for (int i = 0; i < count; ++i) entries.push_back({plte[i].red, plte[i].green, plte[i].blue});
    clearEntry.assign(entries.size(), false);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p unused = nullptr;
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS))
      png_get_tRNS(state.png, state.info, &alpha, &alphaCount, &unused);
    // The alpha list may be shorter than the palette; entries past its end stay opaque. An alpha
    // of 127 makes an entry clear, 128 does not.
    for (int i = 0; i < alphaCount && i < count; ++i) clearEntry[i] = alpha[i] < kHalfAlpha;
    // Spreads indices of 1, 2 or 4 bits to a byte each, so that rows[y][x] is the index itself.
    png_set_packing(state.png);
  } else {
    if (png_get_bit_depth(state.png, state.info) == 16) png_set_strip_16(state.png);
    if (png_get_bit_depth(state.png, state.info) < 8) png_set_expand_gray_1_2_4_to_8(state.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(state.png);
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(state.png);
    // Pictures without alpha get a fourth byte of 255, so every pixel here is four bytes and reads
    // as opaque.
    png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(state.png);
  // Must follow the transformations above: only then does the row size count the converted pixels.
  png_read_update_info(state.png, state.info);
  const std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  rows.assign(height, std::vector<png_byte>(rowBytes));
  pointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) pointers[y] = rows[y].data();
  png_read_image(state.png, pointers.data());
  // Reads on to the end of the file, so damage after the pixels can still fail the read.
  png_read_end(state.png, nullptr);

  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  picture.colours.resize(count);
  picture.opaque.resize(count);
  if (indexed) {
    picture.indices.emplace(count);
    picture.paletteEntries = static_cast<int>(entries.size());
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      const std::size_t i = picture.at(static_cast<int>(x), static_cast<int>(y));
      if (indexed) {
        const uint8_t index = rows[y][x];
        // Pixels can hold more values than the palette has entries: 4 bits reach 15 even when
        // there are only 10 colours.
        if (index >= entries.size()) {
          error = path + ": pixel " + std::to_string(x) + "," + std::to_string(y) +
                  " uses colour index " + std::to_string(index) + ", but the file's palette has " +
                  std::to_string(entries.size()) + " entries; the file is damaged";
          return std::nullopt;
        }
        (*picture.indices)[i] = index;
        picture.colours[i] = entries[index];
        picture.opaque[i] = !clearEntry[index];
      } else {
        const png_byte* px = &rows[y][x * 4];
        picture.colours[i] = {px[0], px[1], px[2]};
        picture.opaque[i] = px[3] >= kHalfAlpha;
      }
    }
  }
  return picture;
}

bool writeIndexedPng(const std::string& path, int width, int height,
                     std::span<const uint8_t> indices, std::span<const Rgb8> entries,
                     std::span<const uint8_t> alpha) {
  constexpr std::size_t kMostEntries = 256;
  // Refused before fopen, which would empty an existing file. The sizes are multiplied only once
  // both are known to be positive.
  if (width <= 0 || height <= 0 || entries.empty() || entries.size() > kMostEntries ||
      alpha.size() > entries.size() ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, keepPngError, ignorePngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Both vectors are filled before the setjmp, so a jump back does not skip their destructors.
  std::vector<png_color> plte;
  for (const Rgb8& c : entries) plte.push_back({c.r, c.g, c.b});
  std::vector<png_byte> trns(alpha.begin(), alpha.end());
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, indices.data() + static_cast<std::size_t>(y) * width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Pushes out what the stream still buffers, so that a full disk, for example, gives false.
  return std::fflush(file.get()) == 0;
}

}  // namespace projector::authoring
