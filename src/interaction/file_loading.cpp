#include "interaction/file_loading.h"

#include <string>

#include "interaction/message_band.h"
#include "sequence/packing/expansion.h"
#include "sound/speaker.h"
#include "startup/projector.h"

namespace projector {
namespace {

constexpr uint32_t kFileSizeLimit = 65536;  // sizes must fit 16 bits
constexpr uint32_t kSignatureBytes = 3;     // first read: the place of the "SEQ" signature
constexpr std::size_t kSequenceNameEnd = 10;

// The name as the operating system receives it: from the drive letter on (or from the stem
// when the drive byte is zero), up to the zero byte. The blanks that pad the stem and the
// extension in the buffer are dropped, as DOS drops them.
std::string openName(const FileNameBuffer& buffer) {
  const std::string raw =
      buffer.text(buffer.bytes[FileNameBuffer::kDrive] == 0 ? FileNameBuffer::kStem : 0);
  std::string name;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == ' ') {
      std::size_t next = i;
      while (next < raw.size() && raw[next] == ' ') ++next;
      if (next == raw.size() || raw[next] == '.') {
        i = next - 1;
        continue;
      }
    }
    name.push_back(raw[i]);
  }
  return name;
}

// Ends the program with the message that a failed file operation calls for.
[[noreturn]] void reportFileStatus(Projector& p, const FileStatus& status, bool opening) {
  if (status.deviceFailure) criticalError(p, *status.deviceFailure);
  if (opening && status.dosError == dos_error::kFileNotFound)
    reportError(p, message::kFileNotFound);
  reportError(p, status.dosError);
}

// One open file for the length of one loader call; closed on every way out.
class OpenFile {
 public:
  explicit OpenFile(Projector& p) : p_(p) {
    const FileStatus status = p.host.files->open(openName(p.fileName), handle_);
    if (!status.ok()) reportFileStatus(p, status, true);
    open_ = true;
  }
  ~OpenFile() {
    if (open_) (void)p_.host.files->close(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // The size, with the read position back at the start; a size over 16 bits ends the program.
  uint16_t size() {
    uint32_t bytes = 0;
    check(p_.host.files->seekEnd(handle_, bytes));
    if (bytes >= kFileSizeLimit) {
      closeNow();
      reportError(p_, own_message::kFileTooLarge);
    }
    check(p_.host.files->seekStart(handle_));
    return static_cast<uint16_t>(bytes);
  }
  // The count the operating system reports as read is not needed: the file's size is known.
  void read(std::span<uint8_t> destination) {
    uint32_t bytesRead = 0;
    check(p_.host.files->read(handle_, destination, bytesRead));
  }
  void close() {
    open_ = false;
    check(p_.host.files->close(handle_));
  }
  void closeNow() {
    if (open_) (void)p_.host.files->close(handle_);
    open_ = false;
  }

 private:
  void check(const FileStatus& status) {
    if (status.ok()) return;
    closeNow();
    reportFileStatus(p_, status, false);
  }
  Projector& p_;
  int handle_ = -1;
  bool open_ = false;
};

// Any extension beginning with S (other than SH) is taken as SEQ: ".SEQ" and a zero byte go
// behind the stem, at its first blank, point or zero byte.
void rewriteAsSequenceName(FileNameBuffer& buffer) {
  std::size_t at = kSequenceNameEnd;
  for (std::size_t i = FileNameBuffer::kStem; i <= kSequenceNameEnd; ++i) {
    const uint8_t b = buffer.bytes[i];
    if (b == ' ' || b == '.' || b == 0) {
      at = i;
      break;
    }
  }
  for (const uint8_t b : {'.', 'S', 'E', 'Q', '\0'}) buffer.bytes[at++] = b;
}

}  // namespace

void loadByName(Projector& p) {
  FileNameBuffer& buffer = p.fileName;
  if (buffer.bytes[FileNameBuffer::kExtension] != 'S') {
    // I, T and the rest load nothing and say nothing, as the player always did; only the
    // person running it hears of it, beside the picture.
    p.host.machine->note("nothing loaded for \"" + shownText(openName(buffer)) +
                         "\" (only an extension that begins with S names a file to load)");
    return;
  }
  if (buffer.bytes[FileNameBuffer::kExtension + 1] == 'H') {
    loadScriptFile(p);
    return;
  }
  rewriteAsSequenceName(buffer);
  loadSequenceFile(p);
}

void loadSequenceFile(Projector& p) {
  Bank& bank = p.image.current();
  OpenFile file(p);
  const uint16_t size = file.size();
  file.read(bank.bytes().first(kSignatureBytes));
  if (size > kSignatureBytes)
    file.read(bank.bytes().subspan(kSignatureBytes, size - kSignatureBytes));
  file.close();
  bank.setExtent(size);
  // The player reports nothing about packed data: a damaged stage simply stops, and the loaded
  // bytes that the player reads stay inside the bank's extent.
  (void)packing::expandImage(bank, p.lzWindow);
}

void loadScriptFile(Projector& p) {
  OpenFile file(p);
  const uint16_t size = file.size();
  if (size > kScriptAreaBytes) {
    file.closeNow();
    reportError(p, own_message::kScriptTooLarge);
  }
  file.read(std::span<uint8_t>(p.scriptArea).first(size));
  file.close();
}

void criticalError(Projector& p, uint8_t deviceCode) {
  alarm(p.host.tone, *p.host.clock);
  if (deviceCode == device_error::kWriteProtected || deviceCode == device_error::kDriveNotReady)
    reportError(p, deviceCode);
  reportError(p, static_cast<uint16_t>(own_message::kDeviceFailure + deviceCode));
}

}  // namespace projector
