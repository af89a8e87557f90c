// The file service on real folders, driven by the input as a list of calls (open a name, seek,
// read, close a handle). The folders are made once per process in the temporary folder: drive C
// holds files that name themselves in any case, a link to one of them, links and a relative
// name out of the folder, a subfolder, a pipe and a folder with a file's name; drive D is the
// subfolder, drive E a folder that is not there. Beside them lies a file that must never be
// read. Whatever is opened lies inside its drive's folder and is the file of that name; a name
// that could leave the folder opens nothing; seeks and reads agree with the file's size; a
// handle that is not open is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/dos_file_system.h"
#include "scratch_folder.h"

namespace {

using namespace projector;
namespace fs = std::filesystem;

constexpr std::string_view kOutside = "OUTSIDE";
constexpr std::size_t kMostCalls = 64;

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(std::string_view s) {
  std::string u(s);
  std::transform(u.begin(), u.end(), u.begin(), upperAscii);
  return u;
}

// Every file the service may open holds "DRIVE:NAME" of the name it is found under; a larger one
// pads that to a size a single read does not cover.
std::string contentOf(char drive, std::string_view name, std::size_t size = 0) {
  std::string text = std::string(1, drive) + ":" + upper(name);
  if (text.size() < size) text.resize(size, '.');
  return text;
}

struct Folders {
  fuzzing::ScratchFolder scratch;
  fs::path c;
  fs::path d;
  Folders() : c(scratch.file("c")), d(c / "Sub") {
    fs::create_directories(d);
    fs::create_directories(c / "DIR.SEQ");
    write(c / "A.SEQ", contentOf('C', "A.SEQ"));
    write(c / "b.seq", contentOf('C', "B.SEQ"));
    write(c / "Mixed.Shw", contentOf('C', "MIXED.SHW", 70000));
    write(c / "NOEXT", contentOf('C', "NOEXT"));
    write(c / "EMPTY.SEQ", "");
    write(d / "X.SEQ", contentOf('D', "X.SEQ"));
    write(fs::path(scratch.file("SECRET.SEQ")), std::string(kOutside));
    fs::create_symlink("A.SEQ", c / "LINK.SEQ");
    fs::create_symlink("../SECRET.SEQ", c / "OUT.SEQ");
    fs::create_symlink(scratch.file("SECRET.SEQ"), c / "ABS.SEQ");
    fs::create_symlink("Sub/X.SEQ", c / "DEEP.SEQ");
    ::mkfifo((c / "PIPE.SEQ").c_str(), 0600);
  }
  static void write(const fs::path& at, const std::string& text) {
    std::ofstream(at, std::ios::binary) << text;
  }
};

Folders& folders() {
  static Folders made;
  return made;
}

// What a name opens, if anything: the content its file holds.
std::optional<std::string> expectedContent(std::string_view name) {
  char drive = 'C';
  if (name.size() >= 2 && name[1] == ':') {
    drive = upperAscii(name[0]);
    name.remove_prefix(2);
  }
  const std::string u = upper(name);
  if (drive == 'C') {
    if (u == "A.SEQ" || u == "B.SEQ" || u == "NOEXT") return contentOf('C', u);
    if (u == "MIXED.SHW") return contentOf('C', u, 70000);
    if (u == "EMPTY.SEQ") return std::string();
    if (u == "LINK.SEQ") return contentOf('C', "A.SEQ");
    if (u == "DEEP.SEQ") return contentOf('D', "X.SEQ");
  }
  if (drive == 'D' && u == "X.SEQ") return contentOf('D', u);
  return std::nullopt;
}

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return done() ? 0 : data_[at_++]; }
  uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
  std::string text() {
    const uint8_t length = byte();
    const std::size_t n = std::min<std::size_t>(length, size_ - std::min(at_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct OpenFile {
  int handle;
  std::string content;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folders& f = folders();
  const std::unique_ptr<FileSystem> files =
      makeDosFileSystem({'c', {{'c', f.c}, {'D', f.d}, {'E', f.c / "missing"}}});
  std::vector<OpenFile> open;
  Input in(data, size);
  std::array<uint8_t, 1 << 16> buffer{};
  for (std::size_t call = 0; call < kMostCalls && !in.done(); ++call) {
    const uint8_t code = in.byte();
    const auto pick = [&]() -> std::optional<std::size_t> {
      const uint8_t n = in.byte();
      if (open.empty() || n >= 0x80) return std::nullopt;
      return n % open.size();
    };
    if (code % 5 == 0) {
      const std::string name = in.text();
      int handle = -1;
      const FileStatus status = files->open(name, handle);
      const std::optional<std::string> expected = expectedContent(name);
      if (status.ok() != expected.has_value() &&
          !(status.dosError == dos_error::kTooManyOpenFiles && expected))
        __builtin_trap();
      if (status.ok()) open.push_back({handle, *expected});
      continue;
    }
    std::optional<std::size_t> which = pick();
    // Else any number, which may still be a handle that is open.
    const int handle = which ? open[*which].handle : static_cast<int>(in.word()) - 0x8000;
    if (!which) {
      const auto same = std::find_if(open.begin(), open.end(),
                                     [handle](const OpenFile& o) { return o.handle == handle; });
      if (same != open.end()) which = static_cast<std::size_t>(same - open.begin());
    }
    FileStatus status;
    if (code % 5 == 1) {
      uint32_t end = 0;
      status = files->seekEnd(handle, end);
      if (which && status.ok() && end != open[*which].content.size()) __builtin_trap();
    } else if (code % 5 == 2) {
      status = files->seekStart(handle);
    } else if (code % 5 == 3) {
      const std::size_t want = in.word() + 1u;
      uint32_t got = 0;
      status = files->read(handle, {buffer.data(), want}, got);
      if (got > want) __builtin_trap();
      // Reads here start at the file's start or its end (every seek goes to one of them, and a
      // read that follows another one goes on from where it stopped, which the check allows).
      if (which && status.ok()) {
        const std::string& content = open[*which].content;
        const std::string_view read(reinterpret_cast<const char*>(buffer.data()), got);
        if (content.find(read) == std::string::npos) __builtin_trap();
      }
    } else {
      status = files->close(handle);
      if (which && status.ok()) open.erase(open.begin() + static_cast<std::ptrdiff_t>(*which));
    }
    if (which.has_value() != status.ok()) __builtin_trap();
  }
  return 0;
}
