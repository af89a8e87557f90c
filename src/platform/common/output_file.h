#pragma once
// An output file that appears under its name whole or not at all.
//
// It is written under a hidden temporary name in the target's own folder, so that the final
// rename stays on one file system, and renamed over the target only by commit(), once every
// byte is written and the file closed without an error. An OutputFile that is not committed
// removes its temporary file; the target keeps what it held before. A target that exists and
// is not a regular file (a terminal, /dev/null, a pipe) cannot be replaced, so it is written
// in place; a pipe without a reader is refused rather than waited for.
//
// The first failure is kept with its reason ("No space left on device", "File too large").
// Creating an OutputFile makes the process ignore SIGXFSZ and SIGPIPE, so that a file-size
// limit or a closed pipe fails a write with its reason instead of ending the process.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace projector {

class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file (or opens a target that is written in place). False, with the
  // reason, when it cannot be made.
  bool open();
  bool isOpen() const { return fd_ >= 0; }

  bool write(std::span<const uint8_t> bytes);
  bool write(std::string_view text);
  // The open file as a C stream, for writers that take one (it is unbuffered, so a failed
  // write has its reason at once; such a writer reports its failure with fail()).
  std::FILE* stream();
  // Where a writer that can only open a file by name writes: the temporary file while there
  // is one, else the target.
  const std::filesystem::path& writingPath() const { return writing_; }
  const std::filesystem::path& target() const { return target_; }

  // A failure the writer found itself (a format's limit, a library's error). The output will
  // not be committed; the first reason given or met is kept.
  void fail(std::string reason);
  // The same, and the temporary file goes at once (a failed output that would go on growing).
  void abandon(std::string reason);
  bool failed() const { return !reason_.empty(); }
  // Closes the file and puts it under the target's name. False, with the reason, on any
  // failure on the way; nothing is left under the target's name then.
  bool commit();
  bool committed() const { return committed_; }
  // Why the output failed ("" while it has not).
  const std::string& reason() const { return reason_; }

 private:
  bool failWithErrno(std::string_view what);
  bool closeFile();

  void discard();
  void forgetTemporary();

  std::filesystem::path target_;       // as it was given, for messages
  std::filesystem::path destination_;  // what the temporary file is renamed to
  std::filesystem::path writing_;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool inPlace_ = false;
  bool committed_ = false;
  int temporarySlot_ = -1;  // where removeTemporariesOnStopSignals finds the temporary file
  std::string reason_;
};

// Whether `target` is written in place instead of being replaced: it exists and is not a
// regular file (a terminal, a pipe, /dev/null), or it lies under /dev or /proc.
bool writtenInPlace(const std::filesystem::path& target);

// For a program that an interrupt, termination or hang-up simply ends (seqtool): the signal
// first removes the temporary files of the outputs being written, then ends the program as
// it would have. A signal that was ignored when the program started stays ignored. (The
// player notes those signals instead and finishes its outputs itself.)
void removeTemporariesOnStopSignals();

// Writes `bytes` whole as the file `target`; false with the reason.
bool writeOutputFile(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     std::string& reason);
bool writeOutputFile(const std::filesystem::path& target, std::string_view text,
                     std::string& reason);

}  // namespace projector
