/*
 * Joins the engine to the page: yieldToPage shows the picture, suspends the engine and restarts
 * the time budget that overBudget checks, while takeKeys drains the page's key queue into the key
 * buffer.
 */
#include "platform/web/page_link.h"

#include <array>
#include <string_view>

#include "host/run_end.h"
#include "platform/web/dom_keys.h"
#include "platform/web/page_bridge.h"

namespace projector {
namespace {

constexpr uint8_t kVgaMode = 0x12;
constexpr uint8_t kEgaMode = 0x10;

}  // namespace

void PageLink::setVideoMode(uint8_t mode) {
  videoMode_ = mode;
  output_.invalidate();
}

void PageLink::yieldToPage(bool soon) {
  if (display_ != nullptr && (videoMode_ == kVgaMode || videoMode_ == kEgaMode))
    output_.present(*display_, videoMode_ == kVgaMode ? DisplayKind::Vga : DisplayKind::Ega);
  // The picture goes out before the engine is suspended, so the page has it for the coming frame.
  const int endRun = page_yield(soon ? 1 : 0);
  // Stamped after the page returns, so the page's own time does not count against the engine.
  lastYieldMs_ = page_wall_ms();
  if (endRun != 0) throw QuitRequest{};
}

bool PageLink::overBudget() const {
  return page_wall_ms() - lastYieldMs_ >= kBudgetMs;
}

void PageLink::takeKeys() {
  std::array<char, 32> code{};
  while (true) {
    const int modifiers = page_next_key(code.data(), static_cast<int>(code.size()));
    if (modifiers < 0) return;
    const std::string_view name(code.data());
    if (isNumLockCode(name)) {
      // Takes effect in queue order: keypad keys pressed before it keep the old state.
      numLock_ = !numLock_;
      continue;
    }
    const std::optional<KeyPress> key = biosKeyForDomCode(name, modifiers, numLock_);
    if (!key) continue;
    // Ctrl-Break empties the keyboard buffer before it leaves its own pair, as the BIOS does.
    if (*key == KeyPress{0x00, 0x00}) keys_.clear();
    keys_.push(*key);
  }
}

}  // namespace projector
