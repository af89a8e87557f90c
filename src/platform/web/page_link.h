#pragma once
// What both web hosts share: handing the engine's picture to the page and taking the page's
// keys, and giving the page back its event loop often enough that it never freezes, whatever
// the show does (a loop without waits, a wait for a key, a long catch-up).

#include <cstdint>
#include <optional>

#include "display/planar_display.h"
#include "host/keyboard.h"
#include "platform/common/key_buffer.h"
#include "platform/web/page_output.h"

namespace projector {

class PageLink {
 public:
  // The longest stretch the engine may keep the page busy, in milliseconds.
  static constexpr double kBudgetMs = 12;

  void attach(const PlanarDisplay& display) { display_ = &display; }
  void setVideoMode(uint8_t mode);
  uint8_t videoMode() const { return videoMode_; }

  // Shows the page (when a graphics mode is set) and suspends the engine until the page's next
  // frame, or with `soon` only until the page has handled its events. Throws QuitRequest when
  // the page ends the run.
  void yieldToPage(bool soon);
  // True when the engine has kept the page longer than the budget.
  bool overBudget() const;

  // The page's keys as BIOS pairs, into the keyboard's own buffer (the desktop's).
  void takeKeys();
  KeyBuffer& keys() { return keys_; }
  bool numLock() const { return numLock_; }
  void setNumLock(bool on) { numLock_ = on; }

  uint64_t pictures() const { return output_.pictures(); }

 private:
  const PlanarDisplay* display_ = nullptr;
  PageOutput output_;
  uint8_t videoMode_ = 3;
  double lastYieldMs_ = 0;
  KeyBuffer keys_;
  bool numLock_ = false;
};

}  // namespace projector
