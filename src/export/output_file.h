#pragma once
// An output written whole or not at all: it is written under a temporary name in the target's
// own folder (so that the rename cannot cross file systems) and renamed to the target only
// when complete. Whatever is not committed is removed.

#include <filesystem>
#include <string>

namespace projector {

class TemporaryOutput {
 public:
  explicit TemporaryOutput(std::filesystem::path target);
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  // Renames the temporary file to the target; false with the reason.
  bool commit(std::string& error);

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

// Whether a file can be created in the folder of `target` (tried with a temporary file); the
// reason when not.
bool folderWritable(const std::filesystem::path& target, std::string& reason);

}  // namespace projector
