#include "platform/sdl/desktop_window.h"

#include <algorithm>

#include "platform/sdl/window_icon.h"

namespace projector {
namespace {

PictureSize usableBounds(SDL_Window* window) {
  const int index = std::max(SDL_GetWindowDisplayIndex(window), 0);
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(index, &bounds) != 0 && SDL_GetDisplayBounds(index, &bounds) != 0)
    return {kScreenWidth, 480};
  return {bounds.w, bounds.h};
}

PixelTarget targetOf(SDL_Surface* surface) {
  return {static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
}

// A surface can be drawn into with 32-bit writes.
bool fourBytesAPixel(const SDL_Surface* surface) {
  return surface->format->BytesPerPixel == 4;
}

}  // namespace

SDL_Rect pictureRect(DisplayKind kind, bool aspect, PictureSize output) {
  PictureSize size = pictureSize(kind, aspect, fittingScale(kind, aspect, output));
  if (size.width > output.width || size.height > output.height) {
    // Smaller than one stored pixel a pixel: keep the shape and fit the narrower side.
    const PictureSize one = pictureSize(kind, aspect, 1);
    if (output.width * one.height < output.height * one.width) {
      size = {output.width, output.width * one.height / one.width};
    } else {
      size = {output.height * one.width / one.height, output.height};
    }
  }
  return {(output.width - size.width) / 2, (output.height - size.height) / 2, size.width,
          size.height};
}

DesktopWindow::DesktopWindow(const DesktopSettings& settings) : settings_(settings) {}

bool DesktopWindow::create(std::string& error) {
  // The window's own surface, in the window system's memory (shared memory under X11), not
  // one that SDL builds from a GL texture: that choice would first create a GL context to look
  // at the driver, which alone costs about 90 MB and a tenth of a second, and drawing 16
  // colours at a whole factor needs nothing a graphics card does. The environment can still
  // ask for the other (SDL_FRAMEBUFFER_ACCELERATION=1), and window systems without a surface
  // of their own (Wayland) get SDL's texture.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // No vertical sync anywhere: the host paces its own refreshes, and a present that blocked
  // for the monitor would make every wait late.
  window_.reset(SDL_CreateWindow("projector", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kScreenWidth, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  if (!window_) error = std::string("cannot open a window: ") + SDL_GetError();
  setWindowIcon(window_.get());
  return window_ != nullptr;
}

void DesktopWindow::show(DisplayKind kind) {
  kind_ = kind;
  const int scale = settings_.scale > 0
                        ? std::min(settings_.scale, kLargestScale)
                        : fittingScale(kind, settings_.aspect, usableBounds(window_.get()));
  const PictureSize size = pictureSize(kind, settings_.aspect, scale);
  SDL_SetWindowSize(window_.get(), size.width, size.height);
  SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_.get());
  SDL_RaiseWindow(window_.get());
  if (settings_.fullscreen && !fullscreen_) toggleFullscreen();
  shown_ = true;
  fresh_ = true;
}

void DesktopWindow::hide() {
  if (!shown_) return;
  if (fullscreen_) toggleFullscreen();
  SDL_HideWindow(window_.get());
  shown_ = false;
}

void DesktopWindow::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

void DesktopWindow::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  fresh_ = true;
}

bool DesktopWindow::layOut(SDL_Surface* surface) {
  surface_ = surface;
  surfaceSize_ = {surface->w, surface->h};
  const SDL_Rect place = pictureRect(kind_, settings_.aspect, surfaceSize_);
  const int rows = visibleRows(kind_);
  canvas_.reset();
  if (settings_.smooth && fourBytesAPixel(surface)) {
    canvas_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, rows, 32, surface->format->format));
    painter_.layOut(rows, {0, 0, kScreenWidth, rows});
  } else {
    if (!fourBytesAPixel(surface))
      canvas_.reset(
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888));
    painter_.layOut(rows, {place.x, place.y, place.w, place.h});
  }
  if ((settings_.smooth || !fourBytesAPixel(surface)) && !canvas_) return false;
  // Black around the picture; the picture itself is painted whole next.
  const SDL_Rect borders[] = {
      {0, 0, surface->w, place.y},
      {0, place.y + place.h, surface->w, surface->h - place.y - place.h},
      {0, place.y, place.x, place.h},
      {place.x + place.w, place.y, surface->w - place.x - place.w, place.h}};
  SDL_FillRects(surface, borders, 4, SDL_MapRGB(surface->format, 0, 0, 0));
  picture_.invalidate();
  fresh_ = false;
  return true;
}

void DesktopWindow::paintColours(const SDL_PixelFormat* format) {
  std::array<uint32_t, 16> pixels{};
  for (int c = 0; c < 16; ++c) {
    const Rgb& rgb = picture_.colours()[c];
    pixels[c] = SDL_MapRGB(format, rgb.r, rgb.g, rgb.b);
  }
  painter_.setColours(pixels);
}

bool DesktopWindow::present(const PlanarDisplay& display) {
  if (!shown_) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) return false;
  const bool newSurface = fresh_ || surface != surface_ || surface->w != surfaceSize_.width ||
                          surface->h != surfaceSize_.height;
  if (newSurface && !layOut(surface)) return false;
  const std::span<const PageRect> parts = picture_.take(display, kind_);
  if (parts.empty()) return false;

  SDL_Surface* canvas = canvas_ ? canvas_.get() : surface;
  paintColours(canvas->format);
  updates_.clear();
  if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
  for (const PageRect& part : parts) {
    const OutputRect painted = painter_.paint(picture_, part, targetOf(canvas));
    if (painted.width > 0)
      updates_.push_back({painted.x, painted.y, painted.width, painted.height});
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);

  SDL_Rect place = pictureRect(kind_, settings_.aspect, surfaceSize_);
  if (canvas != surface && settings_.smooth) {
    // Linear filtering reaches across the parts' edges, so the whole picture is scaled.
    SDL_SoftStretchLinear(canvas, nullptr, surface, &place);
    updates_.assign(1, place);
  } else if (canvas != surface) {
    for (SDL_Rect& rect : updates_) {
      SDL_Rect to = rect;
      SDL_BlitSurface(canvas, &rect, surface, &to);
    }
  }
  if (newSurface) updates_.assign(1, {0, 0, surfaceSize_.width, surfaceSize_.height});
  if (updates_.empty()) return false;
  SDL_UpdateWindowSurfaceRects(window_.get(), updates_.data(), static_cast<int>(updates_.size()));
  return true;
}

}  // namespace projector
