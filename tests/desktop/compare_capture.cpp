// Compares a window capture (an X window dump, as xwd writes it) with a reference PNG: each
// stored pixel of the reference is looked up at its centre in the capture, so any whole or
// fitted scale compares. Writes a difference picture (mismatches in magenta) when asked.
//
//   compare_capture WINDOW.xwd REFERENCE.png [DIFFERENCE.png]
// Exit 0 when every pixel matches, 1 when some differ, 2 when a file cannot be read.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/presenter.h"
#include "png/png_writer.h"

namespace {

// rgb must hold width * height * 3 bytes. at() does not check its arguments, and its pointer lasts
// only until rgb is resized.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row after row
  const uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

// The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it. The row
// stride of 0 means rows without padding, as Picture expects. When reading fails halfway, out
// already has its new size, so callers must not use it after false.
bool readPng(const std::string& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// The caller makes sure that four bytes exist from at on. Each byte is widened before its shift,
// so a high byte of 0x80 or more does not run into the sign bit of an int.
uint32_t bigEndian32(const std::vector<uint8_t>& b, std::size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

// Gives the position of the lowest set bit, for example 16 for the mask 0x00FF0000. A mask of 0
// gives 0; without that test the loop would not find a bit to stop at.
int shiftOf(uint32_t mask) {
  int shift = 0;
  while (mask != 0 && ((mask >> shift) & 1) == 0) ++shift;
  return shift;
}

// A true-colour dump of 32 bits a pixel, as xwd writes one of a 24-bit X server.
bool readXwd(const std::string& path, Picture& out) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that
  // cannot be opened yields no bytes and is turned away by the size check.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  constexpr std::size_t kHeaderWords = 25;
  if (bytes.size() < kHeaderWords * 4) return false;
  // Header words are read high byte first, whatever byte order the pixels use.
  const auto field = [&](int i) { return bigEndian32(bytes, static_cast<std::size_t>(i) * 4); };
  const uint32_t headerSize = field(0), depth = field(3), byteOrder = field(7);
  const uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
  const uint32_t masks[3] = {field(14), field(15), field(16)};
  out.width = static_cast<int>(field(4));
  out.height = static_cast<int>(field(5));
  // A width or height too large for int turns negative in the cast and is refused here as well.
  if (bitsPerPixel != 32 || depth < 24 || out.width <= 0 || out.height <= 0) return false;
  // The pixels follow the header, whose stated size may exceed the 25 fixed words, and a colour
  // table of 12 bytes an entry.
  const std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
  if (bytesPerLine < static_cast<uint32_t>(out.width) * 4 ||
      bytes.size() < start + static_cast<std::size_t>(bytesPerLine) * out.height)
    return false;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Rows are bytesPerLine apart, which may be more than width * 4 when they are padded.
      const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine + x * 4u;
      const uint32_t v = byteOrder == 0
                             ? (uint32_t{bytes[at + 3]} << 24) | (uint32_t{bytes[at + 2]} << 16) |
                                   (uint32_t{bytes[at + 1]} << 8) | bytes[at]
                             : bigEndian32(bytes, at);
      // The mask picks the channel and the shift brings it down to a byte: 0x00123456 with the
      // mask 0x00FF0000 gives 0x12.
      for (int c = 0; c < 3; ++c)
        out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3 + c] =
            static_cast<uint8_t>((v & masks[c]) >> shiftOf(masks[c]));
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: compare_capture WINDOW.xwd REFERENCE.png [DIFFERENCE.png]\n");
    return 2;
  }
  Picture capture, reference;
  if (!readXwd(argv[1], capture)) {
    std::printf("cannot read the capture %s\n", argv[1]);
    return 2;
  }
  // An empty reference would compare no pixels at all and so count as a match.
  if (!readPng(argv[2], reference) || reference.width == 0 || reference.height == 0) {
    std::printf("cannot read the reference %s\n", argv[2]);
    return 2;
  }
  // Below half the reference's size in either direction the capture counts as different, with
  // status 1, rather than as unreadable.
  if (capture.width < reference.width / 2 || capture.height < reference.height / 2) {
    std::printf("a capture of %dx%d cannot show a %dx%d picture\n", capture.width, capture.height,
                reference.width, reference.height);
    return 1;
  }
  long differing = 0;
  // Starts as a copy of the reference, so matching pixels keep their colours around the magenta
  // ones.
  std::vector<uint8_t> difference = reference.rgb;
  for (int y = 0; y < reference.height; ++y) {
    // This is (y + 0.5) * capture.height / reference.height in whole numbers. With 480 rows shown
    // on 960, row 0 reads capture row 1 and row 479 reads row 959; as 2 * y + 1 stays below 2 *
    // reference.height, the result stays inside the capture.
    const int cy = (2 * y + 1) * capture.height / (2 * reference.height);
    for (int x = 0; x < reference.width; ++x) {
      const int cx = (2 * x + 1) * capture.width / (2 * reference.width);
      const uint8_t* want = reference.at(x, y);
      const uint8_t* got = capture.at(cx, cy);
      // The match is exact in all three channels, with no tolerance for rounding or smoothing.
      if (want[0] == got[0] && want[1] == got[1] && want[2] == got[2]) continue;
      ++differing;
      uint8_t* mark = &difference[(static_cast<std::size_t>(y) * reference.width + x) * 3];
      mark[0] = 255;
      mark[1] = 0;
      mark[2] = 255;
    }
  }
  std::printf("%ld of %d pixels differ (capture %dx%d, picture %dx%d)\n", differing,
              reference.width * reference.height, capture.width, capture.height, reference.width,
              reference.height);
  if (differing != 0 && argc > 3)
    projector::writeRgbPng(argv[3], reference.width, reference.height, difference);
  return differing == 0 ? 0 : 1;
}
