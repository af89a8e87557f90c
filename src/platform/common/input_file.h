#pragma once
// A file named by the person who runs a program (on its command line), read the way the file
// service reads show files: only a regular file, opened without waiting (so that a pipe or a
// device cannot hold the program), its size checked before a byte is read, and read in pieces
// of bounded size.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace projector {

// The whole file when it is a regular file of at most `maxBytes` bytes; otherwise nothing,
// and `error` says why in words for the person ("it is a folder", "it has 2,147,483,648 bytes;
// at most 8,007 are read").
std::optional<std::vector<uint8_t>> readInputFile(const std::filesystem::path& path,
                                                  std::size_t maxBytes, std::string& error);

// The same checks without reading: the file's size, or nothing with `error`.
std::optional<uint64_t> checkInputFile(const std::filesystem::path& path, std::size_t maxBytes,
                                       std::string& error);

// 1234567 as "1,234,567".
std::string groupedNumber(uint64_t n);

}  // namespace projector
