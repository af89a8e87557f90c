#pragma once
// The window that shows the visible page: created hidden with the host, shown at the first
// graphics mode at the size the settings ask for, hidden again for text mode. It draws into
// the window's own surface, in the window's pixel format, and sends the window system only
// the parts of the picture that changed.

#include <string>
#include <vector>

#include "display/planar_display.h"
#include "platform/sdl/desktop_host.h"
#include "platform/sdl/page_picture.h"
#include "platform/sdl/picture_painter.h"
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
  void invalidate() { fresh_ = true; }
  // Shows the page when it differs from what the window shows; true when it did.
  bool present(const PlanarDisplay& display);

 private:
  // Places the picture in a new or resized window surface and blanks the surface.
  bool layOut(SDL_Surface* surface);
  void paintColours(const SDL_PixelFormat* format);

  DesktopSettings settings_;
  sdl::Window window_;
  SDL_Surface* surface_ = nullptr;  // the window's, valid until the window changes size
  PictureSize surfaceSize_;
  // Where the painter draws when it cannot draw into the window's surface itself: the page at
  // its stored size for smooth scaling, or a 32-bit copy of a window of another pixel depth.
  sdl::Surface canvas_;
  PagePicture picture_;
  PicturePainter painter_;
  std::vector<SDL_Rect> updates_;
  DisplayKind kind_ = DisplayKind::Vga;
  bool shown_ = false;
  bool fullscreen_ = false;
  bool fresh_ = true;
};

}  // namespace projector
