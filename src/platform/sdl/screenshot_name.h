#pragma once
// Names for the host's screenshots: projector-001.png, projector-002.png, ... in a folder,
// never one that already exists.

#include <filesystem>
#include <string>

namespace projector {

// The first free name in `folder`, or an empty string when all 999 are taken.
std::string freeScreenshotName(const std::filesystem::path& folder);

}  // namespace projector
