#include "platform/sdl/desktop_window.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace projector {
namespace {

PictureSize usableBounds(SDL_Window* window) {
  const int index = std::max(SDL_GetWindowDisplayIndex(window), 0);
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(index, &bounds) != 0 && SDL_GetDisplayBounds(index, &bounds) != 0)
    return {kScreenWidth, 480};
  return {bounds.w, bounds.h};
}

// True when the current GL context draws with the processor (Mesa's llvmpipe, softpipe or
// swrast, as under a virtual X server or without a GPU driver). There SDL's own software
// renderer costs a small part of what GL does for every present.
bool glDrawsInSoftware() {
  using GetString = const unsigned char* (*)(unsigned);
  void* address = SDL_GL_GetProcAddress("glGetString");
  if (address == nullptr) return false;
  GetString getString = nullptr;
  std::memcpy(&getString, &address, sizeof getString);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  const std::string_view renderer(name);
  for (const std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (renderer.find(software) != std::string_view::npos) return true;
  return false;
}

bool rendersWithGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
         std::string_view(info.name).starts_with("opengl");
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

bool DesktopWindow::openWindow(std::string& error) {
  window_.reset(SDL_CreateWindow("projector", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kScreenWidth, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  if (!window_) error = std::string("cannot open a window: ") + SDL_GetError();
  return window_ != nullptr;
}

bool DesktopWindow::create(std::string& error) {
  if (!openWindow(error)) return false;
  // No vertical sync: the host paces its own refreshes, and a present that blocked for the
  // monitor would make every wait late.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (renderer_ && rendersWithGl(renderer_.get()) && glDrawsInSoftware()) {
    // A fresh window for the software renderer, whose frame buffer goes to the window
    // system directly rather than through GL again.
    renderer_.reset();
    window_.reset();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!openWindow(error)) return false;
  }
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

void DesktopWindow::show(DisplayKind kind) {
  kind_ = kind;
  const int rows = visibleRows(kind);
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenWidth, rows));
  if (texture_)
    SDL_SetTextureScaleMode(texture_.get(),
                            settings_.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  pixels_.assign(static_cast<std::size_t>(kScreenWidth) * rows, 0);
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
  picture_.invalidate();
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
  picture_.invalidate();
}

bool DesktopWindow::present(const PlanarDisplay& display) {
  if (!shown_ || !texture_ || !picture_.changed(display, kind_)) return false;
  picture_.convert(display, kind_, pixels_, kScreenWidth);
  SDL_UpdateTexture(texture_.get(), nullptr, pixels_.data(),
                    kScreenWidth * static_cast<int>(sizeof(uint32_t)));
  PictureSize output{};
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  const SDL_Rect target = pictureRect(kind_, settings_.aspect, output);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  SDL_RenderPresent(renderer_.get());
  return true;
}

}  // namespace projector
