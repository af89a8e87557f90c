#include "interaction/file_loading.h"

#include <algorithm>
#include <string>

#include "interaction/message_band.h"
#include "sequence/packing/expansion.h"
#include "sound/speaker.h"

namespace projector {
namespace {

constexpr uint32_t kFileSizeLimit = 65536;  // sizes must fit 16 bits
constexpr uint32_t kSignatureBytes = 3;     // first read: the place of the "SEQ" signature
constexpr std::size_t kSequenceNameEnd = 10;

}  // namespace

// Up to the zero byte; the blanks that pad the stem and the extension in the buffer are
// dropped, as DOS drops them.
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

namespace {

// Ends the program with the message that a failed file operation calls for.
[[noreturn]] void reportFileStatus(Loader& loader, const FileStatus& status, bool opening) {
  if (status.deviceFailure) criticalError(loader, *status.deviceFailure);
  if (opening && status.dosError == dos_error::kFileNotFound)
    reportError(loader.band, message::kFileNotFound);
  reportError(loader.band, status.dosError);
}

// One open file for the length of one loader call; closed on every way out.
class OpenFile {
 public:
  OpenFile(Loader& loader, std::string_view name) : loader_(loader), files_(*loader.host.files) {
    const FileStatus status = files_.open(name, handle_);
    if (!status.ok()) reportFileStatus(loader, status, true);
    open_ = true;
  }
  ~OpenFile() {
    if (open_) (void)files_.close(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // The size, with the read position back at the start; a size over 16 bits ends the program.
  uint16_t size() {
    uint32_t bytes = 0;
    check(files_.seekEnd(handle_, bytes));
    if (bytes >= kFileSizeLimit) {
      closeNow();
      reportError(loader_.band, own_message::kFileTooLarge);
    }
    check(files_.seekStart(handle_));
    return static_cast<uint16_t>(bytes);
  }
  // The count the operating system reports as read is not needed: the file's size is known.
  void read(std::span<uint8_t> destination) {
    uint32_t bytesRead = 0;
    check(files_.read(handle_, destination, bytesRead));
  }
  void close() {
    open_ = false;
    check(files_.close(handle_));
  }
  void closeNow() {
    if (open_) (void)files_.close(handle_);
    open_ = false;
  }

 private:
  void check(const FileStatus& status) {
    if (status.ok()) return;
    closeNow();
    reportFileStatus(loader_, status, false);
  }
  Loader& loader_;
  FileSystem& files_;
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

std::optional<uint16_t> copyFileName(FileNameBuffer& buffer, std::span<const uint8_t> name) {
  FileNameBuffer built = buffer;
  std::fill(built.bytes.begin() + FileNameBuffer::kStem,
            built.bytes.begin() + FileNameBuffer::kExtensionEnd, static_cast<uint8_t>(' '));
  // The operand's length byte counts as its first character, so a ":" in the name's second
  // place means the name brings its drive.
  std::size_t at =
      name.size() >= 2 && name[1] == ':' ? FileNameBuffer::kDrive : FileNameBuffer::kStem;
  bool inExtension = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '.') {
      at = FileNameBuffer::kDot;
      inExtension = true;
    }
    const bool pastField =
        inExtension ? at >= FileNameBuffer::kExtensionEnd : at >= FileNameBuffer::kDot;
    if (pastField) return inExtension ? own_message::kExtensionTooLong : own_message::kStemTooLong;
    built.bytes[at++] = name[i];
  }
  built.bytes[at] = 0;
  buffer = built;
  return std::nullopt;
}

LoadKind loadKindOf(const FileNameBuffer& buffer) {
  if (buffer.bytes[FileNameBuffer::kExtension] != 'S') return LoadKind::kNothing;
  if (buffer.bytes[FileNameBuffer::kExtension + 1] == 'H') return LoadKind::kShowScript;
  return LoadKind::kSequence;
}

std::string nameToOpen(FileNameBuffer buffer) {
  if (loadKindOf(buffer) == LoadKind::kSequence) rewriteAsSequenceName(buffer);
  return openName(buffer);
}

void loadByName(Loader& loader) {
  FileNameBuffer& buffer = loader.fileName;
  switch (loadKindOf(buffer)) {
    case LoadKind::kNothing:
      // I, T and the rest load nothing and say nothing, as the player always did; only the
      // person running it hears of it, beside the picture.
      loader.host.machine->note("nothing loaded for \"" + shownText(openName(buffer)) +
                                "\" (only an extension that begins with S names a file to load)");
      return;
    case LoadKind::kShowScript:
      loadScriptFile(loader, openName(buffer));
      return;
    case LoadKind::kSequence:
      rewriteAsSequenceName(buffer);
      loadSequenceFile(loader, openName(buffer));
      return;
  }
}

void loadSequenceFile(Loader& loader, std::string_view name) {
  Bank& bank = loader.image.current();
  OpenFile file(loader, name);
  const uint16_t size = file.size();
  file.read(bank.bytes().first(kSignatureBytes));
  if (size > kSignatureBytes)
    file.read(bank.bytes().subspan(kSignatureBytes, size - kSignatureBytes));
  file.close();
  bank.setExtent(size);
  // The player reports nothing about packed data: a damaged stage simply stops, and the loaded
  // bytes that the player reads stay inside the bank's extent.
  (void)packing::expandImage(bank, loader.lzWindow);
}

void loadScriptFile(Loader& loader, std::string_view name) {
  OpenFile file(loader, name);
  const uint16_t size = file.size();
  if (size > loader.scriptArea.size()) {
    file.closeNow();
    reportError(loader.band, own_message::kScriptTooLarge);
  }
  ++loader.scriptLoads;
  file.read(loader.scriptArea.first(size));
  file.close();
}

void criticalError(Loader& loader, uint8_t deviceCode) {
  alarm(loader.host.tone, *loader.host.clock);
  if (deviceCode == device_error::kWriteProtected || deviceCode == device_error::kDriveNotReady)
    reportError(loader.band, deviceCode);
  reportError(loader.band, static_cast<uint16_t>(own_message::kDeviceFailure + deviceCode));
}

}  // namespace projector
