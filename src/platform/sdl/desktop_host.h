#pragma once
// The desktop host: a real window with sound and keys, paced on the real clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/host_services.h"

namespace projector {

struct DesktopSettings {
  int scale = 0;       // 0: the largest integer factor that fits the screen
  bool aspect = true;  // show the display's own pixel aspect
  bool fullscreen = false;
  bool smooth = false;  // linear scaling instead of nearest-neighbour
  bool mute = false;
  // End the show, as headless, once the virtual tick count reaches this: the same virtual
  // time, paced on the real clock here.
  std::optional<uint64_t> maxTicks;
  // A file or folder dropped on the window: true ends the show at its next wait, so that the
  // caller can play what was dropped; false leaves the show playing, and `message` says why in
  // the title for a few seconds and on standard error.
  std::function<bool(const std::string& path, std::string& message)> acceptDrop;
};

class DesktopHost {
 public:
  virtual ~DesktopHost() = default;
  // The services for the engine; `files` and the display model stay owned by the caller.
  virtual HostServices services(FileSystem& files) = 0;
};

// Opens the window (lazily, at the first graphics mode) and the audio device. Returns nothing
// when no display can be used; `error` then says why.
std::unique_ptr<DesktopHost> makeDesktopHost(const DesktopSettings& settings, std::string& error);

}  // namespace projector
