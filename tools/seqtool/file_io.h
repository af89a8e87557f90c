#pragma once
// seqtool's files: inputs read as the player reads files named on its command line (regular
// files only, the size checked before anything is read), outputs written whole or not at all.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace seqtool {

// No input of seqtool is larger (a picture for a description is read by libpng on its own).
inline constexpr std::size_t kLargestInput = 64 * 1024 * 1024;

// The whole file, or nothing with `error` set ("cannot read FILE: it is a folder, not a file").
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error,
                                                  std::size_t maxBytes = kLargestInput);
// The file appears under its name only once it is complete; `error` names it and says why.
bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace seqtool
