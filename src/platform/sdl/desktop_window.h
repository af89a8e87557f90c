#pragma once
// The window that shows the visible page: created hidden with the host, shown at the first
// graphics mode at the size the settings ask for, hidden again for text mode.

#include <string>
#include <vector>

#include "display/planar_display.h"
#include "platform/sdl/desktop_host.h"
#include "platform/sdl/page_picture.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_geometry.h"

namespace projector {

// Where the picture goes in a window of `output` pixels: the largest whole scale that fits,
// or, when even one does not, the picture shrunk to fit; centred either way.
SDL_Rect pictureRect(DisplayKind kind, bool aspect, PictureSize output);

class DesktopWindow {
 public:
  explicit DesktopWindow(const DesktopSettings& settings);
  // False, with the reason, when no window can be made.
  bool create(std::string& error);

  void show(DisplayKind kind);
  void hide();
  bool shown() const { return shown_; }
  DisplayKind kind() const { return kind_; }
  void setTitle(const std::string& title);
  void toggleFullscreen();
  // The picture must be drawn again even if the page has not changed (exposed, resized).
  void invalidate() { picture_.invalidate(); }
  // Shows the page when it differs from what the window shows; true when it did.
  bool present(const PlanarDisplay& display);

 private:
  bool openWindow(std::string& error);
  DesktopSettings settings_;
  sdl::Window window_;
  sdl::Renderer renderer_;
  sdl::Texture texture_;
  PagePicture picture_;
  std::vector<uint32_t> pixels_;
  DisplayKind kind_ = DisplayKind::Vga;
  bool shown_ = false;
  bool fullscreen_ = false;
};

}  // namespace projector
