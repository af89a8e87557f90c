/*
 * Paints the icon back to front on a transparent canvas and hands the pixels to SDL. Each shape is
 * a test on coordinates from 0 to 1, which Canvas::fill samples and Canvas::blend mixes over what
 * earlier shapes left. The order of the fills therefore decides what covers what: the beam lies
 * over the screen's frame, and the lens over the body.
 */
#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace projector {
namespace {

struct Colour {
  uint8_t r, g, b;
};

// The screen's stripes: the palette's blue, green, cyan, red, magenta and brown.
constexpr std::array<Colour, 6> kStripes = {
    {{0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
     {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}}};
constexpr Colour kBody{0x30, 0x34, 0x3C};
constexpr Colour kReel{0x55, 0x55, 0x55};
constexpr Colour kHub{0xFF, 0xFF, 0x55};
constexpr Colour kBeam{0xFF, 0xD8, 0x40};

class Canvas {
 public:
  // Every pixel starts as transparent black. The size must be at least 1, since fill divides by
  // it.
  explicit Canvas(int size) : size_(size), rgba_(static_cast<std::size_t>(size) * size * 4, 0) {}
  // Coverage in [0, 1] mixed over what is there, so edges come out smooth.
  void blend(int x, int y, Colour c, double coverage) {
    // Leaving at zero coverage also keeps `out` above 0, which mix divides by.
    if (x < 0 || y < 0 || x >= size_ || y >= size_ || coverage <= 0) return;
    uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * size_ + x) * 4];
    const double a = std::min(1.0, coverage);
    const double under = p[3] / 255.0;
    // Source-over with colours not premultiplied by alpha. Half coverage on an empty pixel gives
    // out = 0.5 and the colour (top * 0.5 + 0) / 0.5 = top, so edges fade in alpha without
    // darkening; half coverage on an opaque pixel gives out = 1 and an even mix.
    const double out = a + under * (1 - a);
    const auto mix = [&](uint8_t top, uint8_t bottom) {
      return static_cast<uint8_t>(std::lround((top * a + bottom * under * (1 - a)) / out));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    // Alpha is written last because `under` and `out` were taken from its old value.
    p[3] = static_cast<uint8_t>(std::lround(out * 255));
  }
  // Fills every pixel for which `inside(x, y)` holds at its centre, 4 × 4 samples a pixel.
  template <class Inside>
  void fill(Colour c, Inside inside, double opacity = 1.0) {
    constexpr int kSamples = 4;
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        int hits = 0;
        // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way. If 8 of the 16 hit at
        // opacity 0.45, the pixel gets a coverage of 0.225.
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            hits += inside((x + (sx + 0.5) / kSamples) / size_, (y + (sy + 0.5) / kSamples) / size_)
                        ? 1
                        : 0;
        blend(x, y, c, opacity * hits / (kSamples * kSamples));
      }
  }
  // Moves the pixels out, so nothing may be drawn afterwards.
  std::vector<uint8_t> take() { return std::move(rgba_); }

 private:
  int size_;
  std::vector<uint8_t> rgba_;
};

bool inCircle(double x, double y, double cx, double cy, double r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool inRoundedRect(double x, double y, double left, double top, double right, double bottom,
                   double radius) {
  // The nearest point of the rectangle shrunk by the radius. Along the straight sides it is within
  // the radius, so only corners are cut: for the body, (0.05, 0.51) clamps to (0.09, 0.55), about
  // 0.057 away, more than 0.05, and falls outside. Each side must be at least twice the radius, or
  // std::clamp gets its limits reversed.
  const double cx = std::clamp(x, left + radius, right - radius);
  const double cy = std::clamp(y, top + radius, bottom - radius);
  return x >= left && x <= right && y >= top && y <= bottom && inCircle(x, y, cx, cy, radius);
}

}  // namespace

std::vector<uint8_t> windowIconRgba(int size) {
  // A size of zero or less is drawn as a single pixel.
  Canvas canvas(std::max(size, 1));
  // All in fractions of the icon's side. The screen, to the right, in palette stripes.
  constexpr double kScreenLeft = 0.56, kScreenRight = 0.96, kScreenTop = 0.14;
  constexpr double kScreenBottom = 0.62;
  canvas.fill({0x20, 0x20, 0x20}, [&](double x, double y) {
    return inRoundedRect(x, y, kScreenLeft - 0.02, kScreenTop - 0.02, kScreenRight + 0.02,
                         kScreenBottom + 0.02, 0.03);
  });
  constexpr double kStripeHeight = (kScreenBottom - kScreenTop) / kStripes.size();
  for (std::size_t i = 0; i < kStripes.size(); ++i) {
    const double top = kScreenTop + kStripeHeight * static_cast<double>(i);
    const double bottom = top + kStripeHeight;
    // The bottom edge is excluded, so a sample on the line between two stripes is painted by one
    // of them only.
    canvas.fill(kStripes[i], [&](double x, double y) {
      return x >= kScreenLeft && x <= kScreenRight && y >= top && y < bottom;
    });
  }
  // The beam from the lens to the screen's edges, half see-through.
  constexpr double kLensX = 0.47, kLensY = 0.62;
  canvas.fill(
      kBeam,
      [&](double x, double y) {
        if (x < kLensX || x > kScreenLeft) return false;
        // Runs from 0 at the lens to 1 at the screen, opening a point into the screen's full
        // height. Halfway, the beam spans 0.38 to 0.62; its lower edge stays level because the
        // lens sits at the height of the screen's bottom.
        const double t = (x - kLensX) / (kScreenLeft - kLensX);
        const double top = kLensY + (kScreenTop - kLensY) * t;
        const double bottom = kLensY + (kScreenBottom - kLensY) * t;
        return y >= top && y <= bottom;
      },
      0.45);
  // The projector: a body with a lens, two reels on top.
  canvas.fill(kBody, [](double x, double y) {
    return inRoundedRect(x, y, 0.04, 0.50, 0.44, 0.80, 0.05);
  });
  canvas.fill(kBody, [](double x, double y) {
    return inRoundedRect(x, y, 0.38, 0.55, 0.47, 0.69, 0.02);
  });
  canvas.fill(kBody, [](double x, double y) { return x >= 0.10 && x <= 0.16 && y >= 0.80 && y <= 0.90; });
  canvas.fill(kBody, [](double x, double y) { return x >= 0.32 && x <= 0.38 && y >= 0.80 && y <= 0.90; });
  for (const double cx : {0.14, 0.34}) {
    canvas.fill(kReel, [cx](double x, double y) { return inCircle(x, y, cx, 0.34, 0.13); });
    canvas.fill(kHub, [cx](double x, double y) { return inCircle(x, y, cx, 0.34, 0.04); });
  }
  canvas.fill(kHub, [](double x, double y) { return inCircle(x, y, 0.12, 0.65, 0.035); });
  canvas.fill(kReel, [](double x, double y) { return inCircle(x, y, 0.45, 0.62, 0.06); });
  canvas.fill(kBeam, [](double x, double y) { return inCircle(x, y, 0.46, 0.62, 0.035); });
  return canvas.take();
}

void setWindowIcon(SDL_Window* window) {
  if (window == nullptr) return;
  constexpr int kSize = 64;
  std::vector<uint8_t> pixels = windowIconRgba(kSize);
  // The surface borrows these pixels instead of copying them, so `pixels` must outlive it. RGBA32
  // means the byte order R, G, B, A on any machine, as windowIconRgba writes it.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
  SDL_FreeSurface(icon);
}

}  // namespace projector
