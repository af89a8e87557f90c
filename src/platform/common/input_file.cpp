/*
 * Opens a file named by the caller, makes sure it is regular and not over a limit, and either
 * reports its size or returns its bytes. checkInputFile and readInputFile both start with
 * openChecked, which hands back the raw descriptor; a FileDescriptor then closes it on every way
 * out. On failure the result is empty and error says why.
 */
#include "platform/common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace projector {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

// The open file and its size once both checks passed.
std::optional<uint64_t> openChecked(const std::filesystem::path& path, std::size_t maxBytes,
                                    int& fd, std::string& error) {
  // fd is set before the checks and stays open when one of them fails, so closing it is the
  // caller's job either way.
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = kindOf(info.st_mode);
    return std::nullopt;
  }
  const auto size = static_cast<uint64_t>(info.st_size);
  if (size > maxBytes) {
    error = "it has " + groupedNumber(size) + " bytes; at most " + groupedNumber(maxBytes) +
            " are read";
    return std::nullopt;
  }
  return size;
}

}  // namespace

std::string groupedNumber(uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right so that positions still to come do not move: 1234567 becomes 1234,567
  // with at = 7, then 1,234,567 with at = 4, and the loop stops at 1.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::optional<uint64_t> checkInputFile(const std::filesystem::path& path, std::size_t maxBytes,
                                       std::string& error) {
  int raw = -1;
  const std::optional<uint64_t> size = openChecked(path, maxBytes, raw, error);
  // Takes ownership even if a check failed; the -1 of a failed open is left alone by the
  // destructor.
  const FileDescriptor fd(raw);
  return size;
}

std::optional<std::vector<uint8_t>> readInputFile(const std::filesystem::path& path,
                                                  std::size_t maxBytes, std::string& error) {
  int raw = -1;
  const std::optional<uint64_t> size = openChecked(path, maxBytes, raw, error);
  const FileDescriptor fd(raw);
  if (!size) return std::nullopt;
  // The size read first bounds what is read, even if the file grows meanwhile; one byte more
  // than allowed shows that it did.
  const std::size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(*size));
  std::vector<uint8_t> piece(std::min(kPieceBytes, limit));
  for (;;) {
    // With maxBytes 8,007 the limit is 8,008: at 8,007 bytes there is room for one more, and
    // getting it proves growth. A room of 0 would make read return 0 and look like the end of the
    // file.
    const std::size_t room = limit - bytes.size();
    const ssize_t n = ::read(fd.get(), piece.data(), std::min(piece.size(), room));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + n);
    if (bytes.size() > maxBytes) {
      error = "it grew past " + groupedNumber(maxBytes) + " bytes while it was read";
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace projector
