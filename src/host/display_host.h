#pragma once
// The display service of the host: video modes, the adapter queries of the start-up check,
// and the vertical retrace. The picture itself lives in the engine's PlanarDisplay.

#include <cstdint>
#include <string_view>

namespace projector {

// The show's one retrace grid: a 70 Hz refresh, in every host and whatever the monitor's rate.
inline constexpr uint64_t kRetraceMicros = 1000000 / 70;
inline uint64_t nextRetraceAfter(uint64_t micros) {
  return (micros / kRetraceMicros + 1) * kRetraceMicros;
}

class PlanarDisplay;

struct DisplayCombination {
  bool supported = false;
  uint8_t activeDisplay = 0;  // 4/5 EGA colour/mono, 7/8 VGA mono/colour
};

struct EgaInformation {
  bool present = false;
  uint8_t memoryCode = 0;  // 3 = 256 KB
};

class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // The engine's display model, which the host presents between engine operations.
  virtual void attach(const PlanarDisplay& display) = 0;
  virtual void setVideoMode(uint8_t mode) = 0;  // 0x12, 0x10, or 3 (text) at exit
  virtual uint8_t currentVideoMode() = 0;
  virtual DisplayCombination displayCombination() = 0;
  virtual EgaInformation egaInformation() = 0;
  // Returns at the start of the next vertical retrace: the next point of the show's one
  // retrace grid, every 1/70 s of its virtual time, whatever the monitor's own refresh.
  virtual void waitForRetrace() = 0;
  // Called once per step of an effect that has no timing of its own (the zoom box). Each step
  // lasts to the next retrace in every host, so the steps can be seen and cost show time alike.
  virtual void paceEffectStep() { waitForRetrace(); }
  // The sequence file now playing, for a window title.
  virtual void setSequenceName(std::string_view name) = 0;
};

}  // namespace projector
