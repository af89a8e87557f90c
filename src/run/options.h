#pragma once
#include <cstdint>

namespace projector {

inline constexpr uint16_t kFullTimingPercent = 100;  // timings as the sequences give them

// The command-line settings of the player, filled once by the option scan.
struct ProjectorOptions {
  uint16_t frameTimingPercent = kFullTimingPercent;
  uint16_t pauseTimingPercent = kFullTimingPercent;
  bool interruptiblePauses = true;
  bool oneTimeExecution = false;
  bool keyboardEnabled = true;
  uint8_t exitKey = 0x01;  // Escape
  bool runFromFloppy = true;
  bool displaySequence = false;
  bool acceleratorEnabled = true;
  bool reportSettings = false;
  uint8_t pauseKey = 0;  // none
  friend bool operator==(const ProjectorOptions&, const ProjectorOptions&) = default;
};

}  // namespace projector
