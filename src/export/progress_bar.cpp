/*
 * Draws a single terminal line from the virtual time done and the real time since construction;
 * update() skips calls that come too soon after the last drawing, and end() blanks the line and
 * turns drawing off.
 */
#include "export/progress_bar.h"

#include <algorithm>
#include <string>

namespace projector {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

// A length of 0 becomes 1 so that update() can divide by it. lastDrawn_ copies started_, which
// must stay declared before it.
ProgressBar::ProgressBar(bool enabled, uint64_t lengthMicros, std::FILE* out)
    : enabled_(enabled),
      length_(std::max<uint64_t>(lengthMicros, 1)),
      out_(out),
      started_(std::chrono::steady_clock::now()),
      lastDrawn_(started_) {}

void ProgressBar::update(uint64_t doneMicros) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDrawn_ < kRedrawEvery) return;
  lastDrawn_ = now;
  const double share =
      std::min(1.0, static_cast<double>(doneMicros) / static_cast<double>(length_));
  const double realSeconds = std::chrono::duration<double>(now - started_).count();
  const double virtualSeconds = static_cast<double>(doneMicros) / 1e6;
  // For example, 30 s of a 90 s show done in 10 s is a speed of 3, so the other 60 s need 20 s.
  const double speed = realSeconds > 0 ? virtualSeconds / realSeconds : 0;
  const double left =
      speed > 0 ? (static_cast<double>(length_ - std::min(doneMicros, length_)) / 1e6) / speed : 0;
  const int filled = static_cast<int>(share * kBarWidth);
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBarWidth - filled), '-');
  std::fprintf(out_, "\r[%s] %3.0f%%  %.1fx real time  %.0f s left ", bar.c_str(), share * 100,
               speed, left);
  std::fflush(out_);
  drawn_ = true;
}

void ProgressBar::end() {
  enabled_ = false;
  if (!drawn_) return;
  std::fprintf(out_, "\r%*s\r", kBarWidth + 48, "");
  std::fflush(out_);
  drawn_ = false;
}

}  // namespace projector
