#pragma once
// Where the window's screenshots go: a folder "projector" in the person's pictures folder, as
// the desktop names it (XDG_PICTURES_DIR in user-dirs.dirs, as xdg-user-dir reads it, else in
// the environment, else ~/Pictures); the working directory only when that cannot be made.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace projector {

// The pictures folder from the environment (`variable` gives a variable's value) and the
// text of user-dirs.dirs (nothing when there is none).
std::filesystem::path picturesFolder(
    const std::function<std::optional<std::string>(const char*)>& variable,
    const std::optional<std::string>& userDirs);

// picturesFolder() of this process / "projector", made if need be; else the working folder.
std::filesystem::path screenshotFolder();

}  // namespace projector
