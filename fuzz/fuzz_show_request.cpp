// From a command line to the show it asks for, on any arguments, with the files they name read
// as main reads them: the option table, then a path given as a word (a show folder, a sequence
// or a show script), then the checks and reads of every file and folder named. The program
// works in a folder of its own, made once, which holds a show script, a key script and a
// sequence (all three the input's last part), a show folder, an empty folder, a pipe, a link to
// a device, and files too large for each use (sparse, so they cost nothing). Whatever the
// arguments, a show is prepared or refused with a message, nothing throws and nothing waits;
// what was read is the file's content; a pipe, a device, a folder or a file too large is never
// accepted in place of a file.
//
// Layout of the input: the number of arguments (the low four bits of the first byte), each
// argument ended by a zero byte, then the files' content. Arguments that could reach outside
// the folder (an absolute path, "..") are not tried.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/show_request.h"
#include "scratch_folder.h"

namespace {

using namespace projector;
namespace fs = std::filesystem;

constexpr std::size_t kScriptArea = 8007;

void sparseFile(const fs::path& at, uintmax_t size) {
  std::ofstream{at, std::ios::binary};
  fs::resize_file(at, size);
}

// The folder, made once; each input is tried inside it as the working directory.
struct Folder {
  fuzzing::ScratchFolder scratch;
  fs::path here;
  Folder() : here(scratch.file("")) {
    fs::create_directories(here / "SHOW");
    std::ofstream(here / "SHOW/DEMO.SHW", std::ios::binary) << "\x03";
    std::ofstream(here / "SHOW/X.SEQ", std::ios::binary) << "SEQ";
    fs::create_directories(here / "EMPTY");
    ::mkfifo((here / "PIPE").c_str(), 0600);
    fs::create_symlink("/dev/zero", here / "ZERO.SEQ");
    fs::create_symlink("S.SHW", here / "LINK.SHW");
    sparseFile(here / "BIG.SEQ", 65536);
    sparseFile(here / "BIG.SHW", kScriptArea + 1);
    sparseFile(here / "HUGE.TXT", 17u << 20);
  }
};

// Works in `folder` until it ends, then goes back: the fuzzer names its own files relative to
// where it was started.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(previous_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path previous_;
};

bool staysInside(std::string_view arg) {
  return !arg.starts_with('/') && arg.find("=/") == std::string_view::npos &&
         arg.find("..") == std::string_view::npos;
}

bool isRefusedAsFile(const std::optional<std::string>& path) {
  if (!path) return false;
  for (const char* never : {"PIPE", "ZERO.SEQ", "EMPTY", "SHOW", "BIG.SHW", "HUGE.TXT", "NONE"})
    if (*path == never) return true;
  return false;
}

void checkPrepared(const CommandLine& cl, const std::vector<uint8_t>& content) {
  std::string error;
  const std::optional<ShowRequest> request = prepareShow(cl, error);
  if (!request) {
    if (error.empty()) __builtin_trap();
    return;
  }
  if (isRefusedAsFile(cl.scriptFile) || isRefusedAsFile(cl.keysFile)) __builtin_trap();
  if (cl.playFile && (*cl.playFile == "BIG.SEQ" || *cl.playFile == "ZERO.SEQ")) __builtin_trap();
  if (!cl.showFolder && cl.scriptFile &&
      (*cl.scriptFile == "S.SHW" || *cl.scriptFile == "LINK.SHW") &&
      request->setup.scriptBytes != content)
    __builtin_trap();
  if (cl.keysFile && *cl.keysFile == "K.TXT") {
    std::string why;
    const auto keys = parseKeyScript(std::string(content.begin(), content.end()), why);
    if (!keys || keys->size() != request->keys.size()) __builtin_trap();
    for (std::size_t i = 0; i < keys->size(); ++i)
      if ((*keys)[i].atMicros != request->keys[i].atMicros ||
          !((*keys)[i].key == request->keys[i].key))
        __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (size == 0) return 0;
  std::vector<std::string> args;
  std::size_t at = 1;
  for (int n = data[0] & 0x0F; n > 0 && at < size; --n) {
    std::string arg;
    while (at < size && data[at] != 0) arg.push_back(static_cast<char>(data[at++]));
    ++at;
    if (!staysInside(arg)) return 0;
    args.push_back(std::move(arg));
  }
  const std::vector<uint8_t> content(data + std::min(at, size), data + size);
  const InFolder inside(folder.here);
  for (const char* name : {"S.SHW", "K.TXT", "A.SEQ"})
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));

  std::string error;
  const std::optional<CommandLine> cl = parseCommandLine(args, error);
  if (!cl || cl->help || cl->version) return 0;
  checkPrepared(*cl, content);
  // A path as the one word of a command line, as a drop on the window gives it.
  for (const std::string& arg : args) {
    if (arg.starts_with("--")) continue;
    std::string message;
    const std::optional<CommandLine> forPath = commandLineFor(arg, *cl, message);
    if (!forPath) {
      if (message.empty()) __builtin_trap();
      continue;
    }
    checkPrepared(*forPath, content);
  }
  return 0;
}
