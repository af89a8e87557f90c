/*
 * Gives an output a hidden name beside its target, and deletes whatever lies under that name on
 * destruction unless a commit has renamed it first.
 */
#include "export/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace projector {

TemporaryOutput::TemporaryOutput(std::filesystem::path target) : target_(std::move(target)) {
  // Hidden, and unique to this process, so parallel runs never share one.
  temporary_ = target_.parent_path() /
               ("." + target_.filename().string() + ".part-" + std::to_string(::getpid()));
}

TemporaryOutput::~TemporaryOutput() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

bool TemporaryOutput::commit(std::string& error) {
  // A rename replaces an existing target in one step; when it fails, committed_ stays false and
  // the destructor still removes the temporary file.
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  committed_ = true;
  return true;
}

bool folderWritable(const std::filesystem::path& target, std::string& reason) {
  // Never committed, so the test file goes when the probe leaves scope.
  const TemporaryOutput probe(target);
  std::FILE* file = std::fopen(probe.temporary().c_str(), "wb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  std::fclose(file);
  return true;
}

}  // namespace projector
