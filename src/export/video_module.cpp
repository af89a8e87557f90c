/*
 * Lists the places where the video module may lie, opens the first file that exists there, and
 * accepts it only when its entry point returns a module whose build string equals the program's.
 * loadVideoModule() does all this under a lock and keeps a module that worked; a failure is not
 * remembered, so the next call searches again.
 */
#include "export/video_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace projector {
namespace {

namespace fs = std::filesystem;

// Linux keeps a link to the running program here. If it cannot be read, the empty path leaves only
// the configured library folder to try.
fs::path runningExecutable() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self;
}

}  // namespace

std::vector<fs::path> videoModuleCandidates(const fs::path& executable) {
  std::vector<fs::path> candidates;
  if (!executable.empty()) {
    const fs::path folder = executable.parent_path();
    candidates.push_back(folder / kVideoModuleFile);
    // Normalising drops "." and ".." steps, because the duplicate check below compares paths as
    // text.
    candidates.push_back(
        (folder / PROJECTOR_MODULE_DIR_FROM_BIN / kVideoModuleFile).lexically_normal());
  }
  candidates.push_back(fs::path(PROJECTOR_MODULE_DIR) / kVideoModuleFile);
  // The same folder reached two ways is tried once.
  std::vector<fs::path> distinct;
  for (const fs::path& c : candidates)
    if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
  return distinct;
}

const VideoModule* openVideoModule(const fs::path& file, std::string& reason) {
  // RTLD_LOCAL: the module's own copies of the FFmpeg symbols stay its own.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves the module's functions at once, so a missing one fails here with a reason
  // and not in the middle of an export.
  if (!handle) {
    const char* why = ::dlerror();
    reason = why ? why : file.string() + " cannot be opened";
    return nullptr;
  }
  // Never closed: the writers it makes and the encoders' threads live as long as the run.
  void* entry = ::dlsym(handle, kVideoModuleEntry);
  const VideoModule* module = entry ? reinterpret_cast<VideoModuleEntry>(entry)() : nullptr;
  if (!module) {
    reason = file.string() + " is not a video module of projector";
    return nullptr;
  }
  if (std::strcmp(module->build, kVideoModuleBuild) != 0) {
    reason = file.string() + " belongs to another build of projector (" + module->build +
             ", this is " + kVideoModuleBuild + ")";
    return nullptr;
  }
  return module;
}

const VideoModule* loadVideoModule(std::string& reason) {
  static std::mutex mutex;
  static const VideoModule* loaded = nullptr;
  std::lock_guard lock(mutex);
  if (loaded) return loaded;
  const std::vector<fs::path> candidates = videoModuleCandidates(runningExecutable());
  for (const fs::path& file : candidates) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) continue;
    loaded = openVideoModule(file, reason);
    // The first existing file decides: when it cannot be used, later candidates are not tried and
    // reason speaks of this one.
    return loaded;
  }
  std::string places;
  for (const fs::path& file : candidates)
    places += (places.empty() ? "" : ", ") + file.parent_path().string();
  reason = std::string(kVideoModuleFile) + " not found (looked in " + places + ")";
  return nullptr;
}

}  // namespace projector
