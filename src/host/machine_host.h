#pragma once
// What the start-up needs from the machine and the operating system.

#include <cstdint>
#include <string_view>

namespace projector {

class MachineHost {
 public:
  virtual ~MachineHost() = default;
  // Standard output, byte for byte (the settings report and start-up failures).
  virtual void writeConsole(std::string_view text) = 0;
  virtual uint8_t currentDrive() = 0;     // 0 = A:, 2 = C:
  virtual uint8_t dosMajorVersion() = 0;  // 0 would mean older than 2.0
  virtual bool multitaskerRunning() = 0;
  // Delay blocks (empty 32-pass loops) the machine runs in one BIOS tick; 0 = no stable value.
  virtual uint16_t measureDelayBlocks() = 0;
  // The break, Print Screen and critical-error hooks: installed at start, put back at exit.
  virtual void installHandlers() = 0;
  virtual void restoreHandlers() = 0;
  // A line for the person running the program, beside the picture: every message the band
  // shows, and a load that loads nothing without a message. Nothing by default.
  virtual void note(std::string_view text) { (void)text; }
};

}  // namespace projector
