#pragma once
// The show's time in the window: the same virtual time a headless run counts (it advances only
// by the show's waits and the work it charges), paced on the real clock. A virtual deadline
// falls due at the real time of the last anchor plus the virtual time since it, so a frame
// that comes late is caught up by the waits after it instead of shifting the rest of the show.
// The anchor is set anew after every real wait (a wait for a key, whose length only the viewer
// decides), and when the show has fallen so far behind (the machine stalled) that catching up
// would rush it.

#include <algorithm>
#include <cstdint>

namespace projector {

class ShowTimeline {
 public:
  static constexpr uint64_t kMostBehindMicros = 250000;

  uint64_t now() const { return virtual_; }
  // The real time at which virtual time `v` falls due.
  uint64_t realAt(uint64_t v) const {
    return anchorReal_ + (v > anchorVirtual_ ? v - anchorVirtual_ : 0);
  }
  // The show has waited until virtual time `v`, and the real clock reads `real`.
  void reach(uint64_t v, uint64_t real) {
    virtual_ = std::max(virtual_, v);
    if (real > realAt(virtual_) + kMostBehindMicros) anchor(real);
  }
  void charge(uint64_t micros) { virtual_ += micros; }
  // The virtual time a real wait has reached when the real clock reads `real`: it goes on by
  // what the wait lasts.
  uint64_t inRealWait(uint64_t real) const {
    return std::max(virtual_, anchorVirtual_ + (real > anchorReal_ ? real - anchorReal_ : 0));
  }
  // A real wait ended at `real`: the virtual time goes on from there.
  void realWaitEnded(uint64_t real) {
    virtual_ = inRealWait(real);
    anchor(real);
  }
  // The show starts (again) now: virtual now falls due at `real`.
  void anchor(uint64_t real) {
    anchorReal_ = real;
    anchorVirtual_ = virtual_;
  }

 private:
  uint64_t virtual_ = 0;
  uint64_t anchorReal_ = 0;
  uint64_t anchorVirtual_ = 0;
};

}  // namespace projector
