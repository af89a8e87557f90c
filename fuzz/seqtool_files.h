#pragma once
// Fuzz inputs as files for the seqtool commands, which read and write by path: one scratch
// folder per process, emptied after every input.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <system_error>

#include "command.h"

namespace projector::fuzzing {

class ScratchFolder {
 public:
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("projector-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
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
  static uintmax_t sizeOf(const std::string& at) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(at, error);
    return error ? 0 : size;
  }

 private:
  std::filesystem::path path_;
};

// A command as seqtool's main runs it: an exception it lets out is one line and status 1.
inline int runCommand(int (*command)(seqtool::Arguments, seqtool::CommandStreams),
                      seqtool::Arguments args, std::ostream& out, std::ostream& err) {
  try {
    return command(args, seqtool::CommandStreams{out, err});
  } catch (const std::exception& e) {
    err << "seqtool: " << e.what() << "\n";
    return seqtool::kExitFailure;
  }
}

}  // namespace projector::fuzzing
