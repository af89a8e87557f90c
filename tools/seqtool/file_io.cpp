/*
 * Wraps the platform's file reading and writing so that a failure comes back as one sentence with
 * the path and the reason, ready for a command to print; on success `error` keeps its old value.
 */
#include "file_io.h"

#include "platform/common/input_file.h"
#include "platform/common/output_file.h"

namespace seqtool {

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error,
                                                  std::size_t maxBytes) {
  std::string why;
  auto bytes = projector::readInputFile(path, maxBytes, why);
  if (!bytes) error = "cannot read " + path + ": " + why;
  return bytes;
}

bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  std::string why;
  if (projector::writeOutputFile(path, bytes, why)) return true;
  error = "cannot write " + path + ": " + why;
  return false;
}

}  // namespace seqtool
