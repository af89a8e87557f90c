/*
 * Picks the lowest numbered screenshot name not yet taken in a folder, or an empty string when
 * none is found.
 */
#include "platform/sdl/screenshot_name.h"

#include <cstdio>

namespace projector {

std::string freeScreenshotName(const std::filesystem::path& folder) {
  constexpr int kMostShots = 999;
  for (int n = 1; n <= kMostShots; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "projector-%03d.png", n);
    const std::filesystem::path candidate = folder / name;
    std::error_code error;
    // When the check itself fails, the number is passed over.
    if (!std::filesystem::exists(candidate, error) && !error) return candidate.string();
  }
  return {};
}

}  // namespace projector
