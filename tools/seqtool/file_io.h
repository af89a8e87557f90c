#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace seqtool {

// The whole file, or nothing with `error` set.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error);
bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace seqtool
