/*
 * Works out where screenshots go from the settings of the desktop and the environment.
 * screenshotFolder loads the text of user-dirs.dirs and passes it to picturesFolder along with a
 * reader of variables, so picturesFolder opens no file itself and can be given other inputs.
 * Nothing is kept between calls, so a changed setting counts from the next call.
 */
#include "platform/sdl/screenshot_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace projector {
namespace {

namespace fs = std::filesystem;

// The value of XDG_PICTURES_DIR in user-dirs.dirs: "$HOME/Pictures" or "/absolute/path", in
// double quotes, as the file is written (xdg-user-dirs-update writes nothing else).
std::optional<std::string> picturesEntry(std::string_view text, const std::string& home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline gives npos; emptying the text then ends the loop, where npos +
    // 1 would wrap to 0 and take the same line for ever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.rfind(kKey, 0) != 0) continue;
    std::string_view value = line.substr(kKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
    // The size is tested first because a lone quote is both front and back, and size() - 2 would
    // then wrap.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    // With home "/home/u", "$HOME/Shots" gives "/home/u/Shots"; the test for a slash keeps
    // "$HOMEWORK/a" from matching.
    if (value.rfind(kHome, 0) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
      found = home + std::string(value.substr(kHome.size()));
    } else if (!value.empty() && value.front() == '/') {
      found = std::string(value);
    }
  }
  return found;  // the last one counts, as when the shell reads the file
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

fs::path picturesFolder(const std::function<std::optional<std::string>(const char*)>& variable,
                        const std::optional<std::string>& userDirs) {
  std::string home = variable("HOME").value_or("");
  if (home.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) home = entry->pw_dir;
  }
  if (userDirs)
    if (auto entry = picturesEntry(*userDirs, home)) return *entry;
  if (auto set = variable("XDG_PICTURES_DIR")) return *set;
  return fs::path(home) / "Pictures";
}

fs::path screenshotFolder() {
  const std::optional<std::string> config = environment("XDG_CONFIG_HOME");
  const fs::path configFolder = config ? fs::path(*config)
                                       : fs::path(environment("HOME").value_or("")) / ".config";
  std::optional<std::string> userDirs;
  if (std::ifstream in(configFolder / "user-dirs.dirs"); in)
    userDirs = std::string(std::istreambuf_iterator<char>(in), {});
  const fs::path folder = picturesFolder(environment, userDirs) / "projector";
  std::error_code error;
  fs::create_directories(folder, error);
  // create_directories also returns false for a folder that already exists, so the error code is
  // tested instead of its result.
  if (!error && fs::is_directory(folder, error)) return folder;
  return fs::current_path(error);
}

}  // namespace projector
