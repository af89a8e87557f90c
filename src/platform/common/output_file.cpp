/*
 * Writes an output through a temporary file that is renamed into place, or directly to a device or
 * pipe. open chooses between the two and sets fd_, writing_ and destination_; write and stream
 * open on demand; commit closes and renames, while discard closes and unlinks. The first reason
 * stored in reason_ makes the object failed for good, and later steps test for it. A process-wide
 * table, temporaries, repeats the temporary names for the signal handler, which has no access to
 * the objects.
 */
#include "platform/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace projector {
namespace {

namespace fs = std::filesystem;

void ignoreWriteSignals() {
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

mode_t newFileMode() {
  // umask reports the mask only by replacing it, so it is set to 0 and put back at once, a single
  // time per process. With a mask of 022 new files get 0666 & ~022 = 0644.
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The temporary files being written, as C strings a signal handler can unlink. A program
// writes a few outputs at a time; one beyond these is simply not removed by a signal.
std::array<std::atomic<char*>, 32> temporaries{};

int trackTemporary(const fs::path& path) {
  char* copy = ::strdup(path.c_str());
  if (!copy) return -1;
  for (std::size_t i = 0; i < temporaries.size(); ++i) {
    char* none = nullptr;
    // The exchange succeeds only on an empty slot, so two threads cannot claim the same one. The
    // -1 returned for no memory or a full table is accepted by untrackTemporary.
    if (temporaries[i].compare_exchange_strong(none, copy)) return static_cast<int>(i);
  }
  std::free(copy);
  return -1;
}

void untrackTemporary(int slot) {
  // Whoever swaps the pointer out owns it: either this call frees the copy or the handler unlinks
  // the path, never both.
  if (slot >= 0) std::free(temporaries[static_cast<std::size_t>(slot)].exchange(nullptr));
}

// Only async-signal-safe calls: unlink, signal, raise.
extern "C" void removeTemporariesAndEnd(int signal) {
  for (auto& temporary : temporaries)
    if (char* path = temporary.exchange(nullptr)) ::unlink(path);
  std::signal(signal, SIG_DFL);
  // The signal is blocked while its own handler runs, so this one is delivered on return, under
  // the default action just restored.
  std::raise(signal);
}

std::string folderName(const fs::path& folder) {
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

OutputFile::OutputFile(fs::path target) : target_(std::move(target)) {
  ignoreWriteSignals();
}

OutputFile::~OutputFile() {
  if (!committed_) discard();
}

bool OutputFile::failWithErrno(std::string_view what) {
  // Saved first, as the string work below may change errno.
  const int error = errno;
  if (reason_.empty()) {
    reason_ = std::string(what);
    if (!reason_.empty()) reason_ += ": ";
    reason_ += std::strerror(error);
  }
  return false;
}

void OutputFile::fail(std::string reason) {
  if (reason_.empty()) reason_ = reason.empty() ? "it could not be written" : std::move(reason);
}

void OutputFile::abandon(std::string reason) {
  fail(std::move(reason));
  discard();
}

bool OutputFile::open() {
  if (isOpen()) return true;
  if (failed() || committed_) return false;
  std::error_code error;
  const fs::file_status status = fs::status(target_, error);
  const bool exists = !error && fs::exists(status);
  if (exists && fs::is_directory(status)) {
    fail("it is a folder");
    return false;
  }
  if (exists && writtenInPlace(target_)) {
    // A device or a pipe: written in place. Non-blocking only for the open, so that a pipe
    // nobody reads is refused instead of waited for.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
      // A write-only, non-blocking open of a pipe gives ENXIO when no reader has it open.
      if (errno == ENXIO) return failWithErrno("nothing reads the pipe");
      return failWithErrno("");
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    // Later writes should wait for a slow reader; left non-blocking, they could fail with EAGAIN.
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    inPlace_ = true;
    writing_ = target_;
    destination_ = target_;
    return true;
  }
  // A link to a file is replaced by what it points to, not by a file of its own.
  destination_ = target_;
  if (exists && fs::is_symlink(fs::symlink_status(target_, error))) {
    const fs::path resolved = fs::canonical(target_, error);
    if (!error) destination_ = resolved;
  }
  const fs::path folder = destination_.parent_path();
  // For out/show.txt the pattern is out/.show.txt.XXXXXX. mkostemp overwrites the X's with the
  // name it chose, hence the writable, zero-terminated buffer.
  const fs::path pattern = (folder.empty() ? fs::path(".") : folder) /
                           ("." + destination_.filename().string() + ".XXXXXX");
  std::string name = pattern.string();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      fail("there is no folder " + folderName(folder));
      return false;
    }
    return failWithErrno("cannot create a file in " + folderName(folder));
  }
  writing_ = fs::path(buffer.data());
  temporarySlot_ = trackTemporary(writing_);
  // mkostemp gives access to the owner alone, so the mode is set explicitly: the permission bits
  // of the file being replaced, or the default for a new one.
  const mode_t mode = exists
                          ? static_cast<mode_t>(static_cast<unsigned>(status.permissions()) & 07777)
                          : newFileMode();
  ::fchmod(fd_, mode);
  return true;
}

bool OutputFile::write(std::span<const uint8_t> bytes) {
  if (failed()) return false;
  if (!isOpen() && !open()) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failWithErrno("");
    // write may take only part of the data: if 60 of 100 bytes went out, the last 40 go round
    // again.
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::write(std::string_view text) {
  return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::FILE* OutputFile::stream() {
  if (stream_ || failed()) return stream_;
  if (!isOpen() && !open()) return nullptr;
  stream_ = ::fdopen(fd_, "wb");
  if (!stream_) {
    failWithErrno("");
    return nullptr;
  }
  std::setvbuf(stream_, nullptr, _IONBF, 0);
  return stream_;
}

bool OutputFile::closeFile() {
  if (!isOpen()) return !failed();
  int result = 0;
  if (stream_) {
    // Asked before fclose, which ends the stream. fclose also closes fd_, so ::close is only for
    // the case without a stream.
    if (std::ferror(stream_)) fail("a write failed");
    result = std::fclose(stream_);
    stream_ = nullptr;
  } else {
    result = ::close(fd_);
  }
  fd_ = -1;
  if (result != 0 && errno != EINTR) failWithErrno("");
  return !failed();
}

void OutputFile::discard() {
  closeFile();
  // A target written in place is not a temporary file and must not be unlinked.
  if (!inPlace_ && !writing_.empty()) {
    ::unlink(writing_.c_str());
    writing_.clear();
  }
  forgetTemporary();
}

void OutputFile::forgetTemporary() {
  untrackTemporary(temporarySlot_);
  temporarySlot_ = -1;
}

bool OutputFile::commit() {
  if (committed_) return true;
  // Lets an output to which nothing was written still come out as an empty file.
  if (!isOpen() && !failed()) open();
  if (!closeFile()) {
    discard();
    return false;
  }
  if (!inPlace_ && std::rename(writing_.c_str(), destination_.c_str()) != 0) {
    failWithErrno("");
    discard();
    return false;
  }
  forgetTemporary();
  committed_ = true;
  return true;
}

bool writtenInPlace(const fs::path& target) {
  // Nothing is ever created among the devices: /dev/stdout and its kind are written in place
  // even when they lead to a regular file, which belongs to whoever opened it.
  const std::string given = target.lexically_normal().string();
  // The path was normalised first, so /dev/../tmp/a is judged as /tmp/a. Only the name counts
  // here; the target need not exist.
  if (given.rfind("/dev/", 0) == 0 || given.rfind("/proc/", 0) == 0) return true;
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  return !error && fs::exists(status) && !fs::is_regular_file(status);
}

void removeTemporariesOnStopSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

bool writeOutputFile(const fs::path& target, std::span<const uint8_t> bytes,
                     std::string& reason) {
  OutputFile out(target);
  // On failure the reason must be copied while out still exists; its destructor then discards the
  // temporary file that a failed write left behind.
  if (out.write(bytes) && out.commit()) return true;
  reason = out.reason();
  return false;
}

bool writeOutputFile(const fs::path& target, std::string_view text, std::string& reason) {
  return writeOutputFile(
      target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), reason);
}

}  // namespace projector
