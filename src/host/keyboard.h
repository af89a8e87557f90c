#pragma once
// The keyboard service of the host: PC BIOS scan code and character code pairs.

#include <cstdint>

namespace projector {

struct KeyPress {
  uint8_t scan = 0;
  uint8_t character = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True when a key is waiting in the keyboard buffer; the key is not removed.
  virtual bool keyWaiting() = 0;
  // Removes and returns the next key, waiting until one arrives. A host that will never
  // deliver another key (a spent key script, a closed window) throws QuitRequest instead.
  virtual KeyPress readKey() = 0;
  // Waits until a key is waiting, without removing it (same rule when none will come).
  virtual void waitForKey() = 0;
  virtual void setNumLock(bool on) = 0;
};

}  // namespace projector
