#pragma once
// Golden pictures: the visible page as colour indices, kept in tests as a small text hash
// ("640x480:" and 16 hex digits) that a person accepted once by looking at its PNG. A case
// that no longer matches writes the page and a difference picture into
// ${build}/golden-failures/ and names them in the failure message.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/planar_display.h"
#include "display/presenter.h"

namespace projector::testing {

struct Page {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;   // one colour index per pixel, row-major
  std::array<Rgb, 16> colours{};  // how the indices look, for the pictures of a failure
};

Page visiblePage(const PlanarDisplay& display, DisplayKind kind);

// FNV-1a 64 of the indices, with the page's size in front.
std::string pageHash(const Page& page);
inline std::string pageHash(const PlanarDisplay& display, DisplayKind kind) {
  return pageHash(visiblePage(display, kind));
}

// Compares the page with the expected hash, the sizes first. On a mismatch the page is written
// as <name>.png and, when a reference page of the same size is known (`reference`, or the page
// this case showed when it last passed), the difference as <name>-diff.png: matching pixels
// dimmed, differing ones red.
::testing::AssertionResult matchesGolden(std::string_view name, const Page& page,
                                         std::string_view expectedHash,
                                         const Page* reference = nullptr);
inline ::testing::AssertionResult matchesGolden(std::string_view name, const PlanarDisplay& display,
                                                DisplayKind kind, std::string_view expectedHash) {
  return matchesGolden(name, visiblePage(display, kind), expectedHash);
}

// Where the pictures of failing cases go, and where passing pages are kept for differences.
std::string goldenFailureDirectory();
std::string goldenPassedDirectory();

}  // namespace projector::testing
