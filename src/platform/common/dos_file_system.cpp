/*
 * Serves DOS-style file calls (open, seek, read, close) from POSIX descriptors, for reading only.
 * makeDosFileSystem normalises the drive letters and hands the map to a DosFileSystem, whose open
 * turns a name into a checked path and records the descriptor in fds_. The handle it gives out is
 * the slot number plus kFirstHandle, and the other calls go through fdOf to get the descriptor
 * back. Failed system calls on a descriptor are translated by statusOfErrno into DOS or device
 * errors.
 */
#include "platform/common/dos_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/dos_name.h"

namespace projector {
namespace {

namespace fs = std::filesystem;

// Fifteen slots give handles 5 to 19; slot 3, for example, is handle 8.
constexpr int kFirstHandle = 5;  // 0..4 are the standard devices under DOS
constexpr std::size_t kMaxOpenFiles = 15;

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperAscii(x) == upperAscii(y);
         });
}

// A status holds either a DOS error without a device code or, from deviceFailure, kNone with one.
FileStatus failure(uint16_t dosError) {
  return {dosError, std::nullopt};
}
FileStatus deviceFailure(uint8_t code) {
  return {dos_error::kNone, code};
}

FileStatus statusOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return failure(dos_error::kFileNotFound);
    case ENOTDIR:
      return failure(dos_error::kPathNotFound);
    case EMFILE:
    case ENFILE:
      return failure(dos_error::kTooManyOpenFiles);
    case EBADF:
      return failure(dos_error::kInvalidHandle);
    case ENOMEM:
      return failure(dos_error::kNotEnoughMemory);
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return deviceFailure(device_error::kDriveNotReady);
#endif
    case EROFS:
      return deviceFailure(device_error::kWriteProtected);
    case EIO:
      return deviceFailure(device_error::kGeneralFailure);
    // Whatever is not listed ends here, such as EACCES, or ELOOP when O_NOFOLLOW meets a link.
    default:
      return failure(dos_error::kAccessDenied);
  }
}

// True when `path` (already resolved) lies inside `folder` (already resolved).
bool inside(const fs::path& path, const fs::path& folder) {
  // Compares whole components, not characters, so /shows2/a is not inside /shows: "shows2" differs
  // from "shows". The folder itself does not count as inside, since nothing of the path is left
  // over.
  auto f = folder.begin();
  auto q = path.begin();
  for (; f != folder.end(); ++f, ++q) {
    if (f->empty()) continue;  // a trailing separator of the folder
    if (q == path.end() || *f != *q) return false;
  }
  return q != path.end();
}

class DosFileSystem : public FileSystem {
 public:
  // -1 marks a free slot; the array's own zeros would pass for descriptor 0.
  explicit DosFileSystem(DriveMap drives) : drives_(std::move(drives)) { fds_.fill(-1); }
  ~DosFileSystem() override {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  FileStatus open(std::string_view name, int& handle) override {
    char drive = upperAscii(drives_.currentDrive);
    if (name.size() >= 2 && name[1] == ':') {
      drive = upperAscii(name[0]);
      name.remove_prefix(2);
    }
    if (!legalDosName(name)) return failure(dos_error::kPathNotFound);
    const auto folderEntry = drives_.folders.find(drive);
    if (folderEntry == drives_.folders.end()) return failure(dos_error::kInvalidDrive);

    std::error_code error;
    // Both this folder and the file found are made canonical, because inside compares names only
    // and would be misled by links or dot-dot parts.
    const fs::path folder = fs::canonical(folderEntry->second, error);
    if (error || !fs::is_directory(folder, error)) return failure(dos_error::kPathNotFound);
    const std::optional<fs::path> found = findIgnoringCase(folder, name);
    if (!found) return failure(dos_error::kFileNotFound);
    // A link may point anywhere: only what it resolves to inside the folder is opened.
    const fs::path resolved = fs::canonical(*found, error);
    if (error) return failure(dos_error::kFileNotFound);
    if (!inside(resolved, folder)) return failure(dos_error::kAccessDenied);

    // The slot is picked before the file is opened, so a full table costs no descriptor, and it
    // stays free if a later step fails.
    const auto slot = std::find(fds_.begin(), fds_.end(), -1);
    if (slot == fds_.end()) return failure(dos_error::kTooManyOpenFiles);
    // Non-blocking, so that a pipe or device in the folder cannot hold the open; such a thing is
    // then refused as no file. On a regular file the flag changes nothing.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return statusOfErrno(errno);
    struct stat info {};
    // Asks the descriptor, not the path, so the check concerns the very file that was opened. A
    // folder can be opened read-only without error and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return failure(dos_error::kAccessDenied);
    }
    *slot = fd;
    handle = kFirstHandle + static_cast<int>(slot - fds_.begin());
    return {};
  }

  FileStatus seekEnd(int handle, uint32_t& size) override {
    const int fd = fdOf(handle);
    if (fd < 0) return failure(dos_error::kInvalidHandle);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return statusOfErrno(errno);
    // Sizes past 32 bits are capped: 5,000,000,000 is reported as 4,294,967,295.
    size = end > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(end);
    return {};
  }

  FileStatus seekStart(int handle) override {
    const int fd = fdOf(handle);
    if (fd < 0) return failure(dos_error::kInvalidHandle);
    if (::lseek(fd, 0, SEEK_SET) < 0) return statusOfErrno(errno);
    return {};
  }

  FileStatus read(int handle, std::span<uint8_t> destination, uint32_t& bytesRead) override {
    // Stays 0 when a later piece fails, though destination may already hold earlier bytes.
    bytesRead = 0;
    const int fd = fdOf(handle);
    if (fd < 0) return failure(dos_error::kInvalidHandle);
    std::size_t done = 0;
    while (done < destination.size()) {
      const ssize_t n = ::read(fd, destination.data() + done, destination.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return statusOfErrno(errno);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytesRead = static_cast<uint32_t>(done);
    return {};
  }

  FileStatus close(int handle) override {
    const int fd = fdOf(handle);
    if (fd < 0) return failure(dos_error::kInvalidHandle);
    // The slot is released before the result is known, so after a failed close the handle is
    // already invalid.
    fds_[static_cast<std::size_t>(handle - kFirstHandle)] = -1;
    if (::close(fd) != 0 && errno != EINTR) return statusOfErrno(errno);
    return {};
  }

 private:
  int fdOf(int handle) const {
    if (handle < kFirstHandle || handle >= kFirstHandle + static_cast<int>(kMaxOpenFiles))
      return -1;
    return fds_[static_cast<std::size_t>(handle - kFirstHandle)];
  }

  // The folder's entry of that name in any case; an exact match wins, then the first in order,
  // so that two names differing only in case always give the same file.
  static std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view name) {
    std::error_code error;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string entry = it->path().filename().string();
      if (entry == name) return folder / entry;
      if (sameNameIgnoringCase(entry, name)) matches.push_back(entry);
    }
    if (matches.empty()) return std::nullopt;
    // Byte order puts capitals first: asked for show.seq, with Show.seq and SHOW.SEQ present, it
    // picks SHOW.SEQ.
    return folder / *std::min_element(matches.begin(), matches.end());
  }

  DriveMap drives_;
  std::array<int, kMaxOpenFiles> fds_{};
};

}  // namespace

std::unique_ptr<FileSystem> makeDosFileSystem(DriveMap drives) {
  DriveMap upper{upperAscii(drives.currentDrive), {}};
  // open looks letters up in upper case, so the keys must be too. If both 'C' and 'c' are given,
  // 'c' comes later in the map's order and its folder is the one kept.
  for (const auto& [letter, folder] : drives.folders) upper.folders[upperAscii(letter)] = folder;
  return std::make_unique<DosFileSystem>(std::move(upper));
}

}  // namespace projector
