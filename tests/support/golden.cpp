/*
 * Turns the visible page into a text hash, compares it with the accepted one and explains a
 * mismatch with pictures. matchesGolden checks the page and the expected text before it compares
 * anything. A pass stores the page under the build directory; a later failure of the same case
 * reads it back to draw the difference when the caller gave no reference. The case name links
 * these files, so it has to stay the same between runs.
 */
#include "support/golden.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "png/png_writer.h"

namespace projector::testing {
namespace {

// Changing either constant, or the order of the steps in pageHash, invalidates the hashes already
// stored in tests.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
constexpr std::size_t kHashDigits = 16;

struct ExpectedHash {
  int width;
  int height;
};

// "WxH:" followed by 16 hex digits, or nothing.
std::optional<ExpectedHash> parseHash(std::string_view text) {
  const auto x = text.find('x');
  const auto colon = text.find(':');
  if (x == std::string_view::npos || colon == std::string_view::npos || x > colon) return {};
  ExpectedHash result{};
  const char* begin = text.data();
  // from_chars must stop exactly at the separator, so stray characters such as the space in "640
  // x480" are refused.
  if (std::from_chars(begin, begin + x, result.width).ptr != begin + x) return {};
  if (std::from_chars(begin + x + 1, begin + colon, result.height).ptr != begin + colon) return {};
  const std::string_view digits = text.substr(colon + 1);
  // Upper-case digits are refused because pageHash prints lower case and the final comparison is
  // one of text.
  if (digits.size() != kHashDigits ||
      digits.find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return {};
  // Also catches what the pointer checks let through: a missing number, a negative one, or one too
  // large for int, which from_chars skips over while leaving the value at 0.
  if (result.width <= 0 || result.height <= 0) return {};
  return result;
}

// Names become file names: anything but letters, digits, '-' and '_' turns into '_'.
std::string fileStem(std::string_view name) {
  // Names that differ only in replaced characters, such as "a b" and "a_b", share one set of
  // files, so case names should differ in the characters that are kept.
  std::string stem;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    stem.push_back(plain ? c : '_');
  }
  return stem.empty() ? "unnamed" : stem;
}

// The sizes are tested first, so a negative one never reaches the conversion to size_t. An empty 0
// x 0 page fails although its pixel count would match.
bool wellFormed(const Page& page) {
  return page.width > 0 && page.height > 0 &&
         page.indices.size() == static_cast<std::size_t>(page.width) * page.height;
}

std::vector<uint8_t> rgbOf(const Page& page) {
  return rgbOfIndices(page.indices, page.colours);
}

// Both pages must have the same number of pixels, since one index is used for both. Indices are
// compared, not colours, so two indices that look the same still show as red. Matching pixels keep
// a quarter of their brightness: 200 becomes 50.
std::vector<uint8_t> differenceOf(const Page& page, const Page& reference, std::size_t& differing) {
  std::vector<uint8_t> rgb = rgbOf(page);
  differing = 0;
  for (std::size_t i = 0; i < page.indices.size(); ++i) {
    if (page.indices[i] != reference.indices[i]) {
      ++differing;
      rgb[3 * i] = 255;
      rgb[3 * i + 1] = 0;
      rgb[3 * i + 2] = 0;
    } else {
      for (int c = 0; c < 3; ++c) rgb[3 * i + c] = static_cast<uint8_t>(rgb[3 * i + c] / 4);
    }
  }
  return rgb;
}

std::string passedPath(std::string_view name) {
  return goldenPassedDirectory() + "/" + fileStem(name) + ".page";
}

// The file holds width and height as two int32_t in the machine's own byte order, then one byte
// per pixel. Errors are ignored on purpose of the result: a page that could not be stored costs a
// later difference picture, not the pass.
void keepPassedPage(std::string_view name, const Page& page) {
  std::error_code error;
  std::filesystem::create_directories(goldenPassedDirectory(), error);
  std::ofstream out(passedPath(name), std::ios::binary | std::ios::trunc);
  const int32_t size[2] = {page.width, page.height};
  out.write(reinterpret_cast<const char*>(size), sizeof size);
  out.write(reinterpret_cast<const char*>(page.indices.data()),
            static_cast<std::streamsize>(page.indices.size()));
}

// Returns nothing when the file is missing, short or of another size. The copy of `like` gives the
// buffer its length before the read and supplies the colours, which the file does not hold.
std::optional<Page> passedPage(std::string_view name, const Page& like) {
  std::ifstream in(passedPath(name), std::ios::binary);
  int32_t size[2] = {0, 0};
  if (!in.read(reinterpret_cast<char*>(size), sizeof size)) return {};
  if (size[0] != like.width || size[1] != like.height) return {};
  Page page = like;
  if (!in.read(reinterpret_cast<char*>(page.indices.data()),
               static_cast<std::streamsize>(page.indices.size())))
    return {};
  return page;
}

}  // namespace

// PROJECTOR_BUILD_DIR has to be defined as a string when this is compiled.
std::string goldenFailureDirectory() {
  return std::string(PROJECTOR_BUILD_DIR) + "/golden-failures";
}
std::string goldenPassedDirectory() {
  return std::string(PROJECTOR_BUILD_DIR) + "/golden-passed";
}

Page visiblePage(const PlanarDisplay& display, DisplayKind kind) {
  Page page;
  page.width = kScreenWidth;
  page.height = visibleRows(kind);
  page.indices = visibleIndices(display, kind);
  // Stays true only while all 16 colours equal colour 0.
  bool allAlike = true;
  for (int c = 0; c < 16; ++c) {
    page.colours[c] = colourOf(display, kind, static_cast<uint8_t>(c));
    const Rgb& first = page.colours[0];
    allAlike = allAlike && page.colours[c].r == first.r && page.colours[c].g == first.g &&
               page.colours[c].b == first.b;
  }
  // A page whose palette was never loaded would be one flat colour: show it in greys instead.
  if (allAlike)
    for (int c = 0; c < 16; ++c) {
      // 17 spreads the 16 indices over the full range: 0 stays 0 and 15 becomes 255.
      const auto grey = static_cast<uint8_t>(c * 17);
      page.colours[c] = {grey, grey, grey};
    }
  return page;
}

// Each index is XORed in before the multiplication, which is what makes this the 1a variant. The
// product wraps at 64 bits as the algorithm requires. Colours stay out, so a palette change alone
// does not alter the hash.
std::string pageHash(const Page& page) {
  uint64_t hash = kFnvOffset;
  for (const uint8_t index : page.indices) {
    hash ^= index;
    hash *= kFnvPrime;
  }
  char digits[kHashDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::to_string(page.width) + "x" + std::to_string(page.height) + ":" + digits;
}

::testing::AssertionResult matchesGolden(std::string_view name, const Page& page,
                                         std::string_view expectedHash, const Page* reference) {
  // Has to come first: the hash, the pictures and the difference all rely on one index per pixel.
  if (!wellFormed(page))
    return ::testing::AssertionFailure() << name << ": the page has " << page.indices.size()
                                         << " pixels for " << page.width << " x " << page.height;
  const std::optional<ExpectedHash> expected = parseHash(expectedHash);
  if (!expected)
    return ::testing::AssertionFailure() << name << ": expected hash \"" << expectedHash
                                         << "\" is not of the form WxH:<16 hex digits>; the page "
                                            "is "
                                         << pageHash(page);
  const std::string actual = pageHash(page);
  const bool sizeMatches = expected->width == page.width && expected->height == page.height;
  // The whole text is compared, size prefix included. Only a page that matched is stored, so a
  // failing page never becomes the reference for the next run.
  if (sizeMatches && actual == expectedHash) {
    keepPassedPage(name, page);
    return ::testing::AssertionSuccess();
  }

  std::error_code error;
  std::filesystem::create_directories(goldenFailureDirectory(), error);
  const std::string stem = goldenFailureDirectory() + "/" + fileStem(name);
  const std::string picturePath = stem + ".png";
  const std::string differencePath = stem + "-diff.png";
  // A picture from an earlier failure would otherwise remain when this run has no reference to
  // draw a new one from.
  std::filesystem::remove(differencePath, error);
  auto failure = ::testing::AssertionFailure();
  failure << name << ": ";
  if (!sizeMatches)
    failure << "the page is " << page.width << " x " << page.height << " but the expected one is "
            << expected->width << " x " << expected->height << "; ";
  failure << "page hash " << actual << ", expected " << expectedHash << ". ";
  failure << (writeRgbPng(picturePath, page.width, page.height, rgbOf(page))
                  ? "Page: " + picturePath
                  : "Could not write " + picturePath);

  std::optional<Page> known;
  // A reference passed in with the wrong size is not replaced by the stored page; the message then
  // says that no reference is available.
  if (reference && wellFormed(*reference) && reference->width == page.width &&
      reference->height == page.height) {
    known = *reference;
  } else if (!reference) {
    known = passedPage(name, page);
  }
  if (known) {
    std::size_t differing = 0;
    const std::vector<uint8_t> difference = differenceOf(page, *known, differing);
    // If the picture cannot be written the message leaves the difference out, and the case fails
    // just the same.
    if (writeRgbPng(differencePath, page.width, page.height, difference))
      failure << "; difference (" << differing << " pixels, red): " << differencePath;
  } else {
    failure << "; no reference page of this size to show a difference";
  }
  return failure;
}

}  // namespace projector::testing
