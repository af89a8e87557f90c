/*
 * Keeps a projector's disk in memory, so that a test sets up its files by filling a map. Opening a
 * name picks one current file and a position in it, which the seeks, reads and close then share
 * whatever handle they are given. TestProjector joins this disk to a headless host and a speaker
 * recorder.
 */
#include "support/test_projector.h"

#include <algorithm>
#include <cctype>

namespace projector::testing {
namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

FileStatus MemoryFileSystem::open(std::string_view name, int& handle) {
  opened.emplace_back(name);
  for (const auto& [stored, bytes] : files) {
    if (upper(stored) == upper(name)) {
      // Points into the map's own bytes, so the entry must stay as it is until close.
      open_ = &bytes;
      position_ = 0;
      handle = 5;
      return {};
    }
  }
  return {dos_error::kFileNotFound, {}};
}

FileStatus MemoryFileSystem::seekEnd(int, uint32_t& size) {
  if (!open_) return {dos_error::kInvalidHandle, {}};
  size = static_cast<uint32_t>(open_->size());
  position_ = size;
  return {};
}

FileStatus MemoryFileSystem::seekStart(int) {
  if (!open_) return {dos_error::kInvalidHandle, {}};
  position_ = 0;
  return {};
}

FileStatus MemoryFileSystem::read(int, std::span<uint8_t> destination, uint32_t& bytesRead) {
  if (!open_) return {dos_error::kInvalidHandle, {}};
  // Past the end this is 0, so a read there succeeds with no bytes.
  const std::size_t available = open_->size() > position_ ? open_->size() - position_ : 0;
  const std::size_t n = std::min(available, destination.size());
  std::copy_n(open_->begin() + position_, n, destination.begin());
  position_ += static_cast<uint32_t>(n);
  bytesRead = static_cast<uint32_t>(n);
  return {};
}

FileStatus MemoryFileSystem::close(int) {
  if (!open_) return {dos_error::kInvalidHandle, {}};
  open_ = nullptr;
  return {};
}

TestProjector::TestProjector(HeadlessSettings settings, DisplayKind kind)
    : host(std::move(settings)) {
  // These pointers stay good because the members they name are declared before projector and so
  // are destroyed after it.
  HostServices services{&host, &host, &host, &speaker, &files, &host};
  projector = std::make_unique<Projector>(services, kind);
}

}  // namespace projector::testing
