/*
 * Ties a directory under the system's temporary path to an object's lifetime: the constructor
 * makes it, file() and write() form paths in it, and the destructor deletes the tree.
 */
#pragma once
// Fuzz inputs as files, for the code that reads and writes by path: one scratch folder per
// process, removed after every input.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

namespace projector::fuzzing {

class ScratchFolder {
 public:
  // The name depends on the process id alone, so two objects alive in one process share a folder,
  // and the first destroyed empties it for both.
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("projector-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The overload without an error code can throw, which in a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, std::span<const uint8_t> bytes) const {
    const std::string at = file(name);
    std::ofstream out(at, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return at;
  }
  // Gives 0 for a missing file as for an empty one; file_size itself reports failure as the
  // largest uintmax_t.
  static uintmax_t sizeOf(const std::string& at) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(at, error);
    return error ? 0 : size;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace projector::fuzzing
