#pragma once
// The export's progress on a terminal: the share of the show's virtual length written, the
// speed as a multiple of real time and the time left, redrawn on one line of standard error a
// few times a second.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace projector {

class ProgressBar {
 public:
  // `enabled` false draws nothing (not a terminal, or --quiet).
  ProgressBar(bool enabled, uint64_t lengthMicros, std::FILE* out = stderr);
  void update(uint64_t doneMicros);
  // Clears the line, for good.
  void end();

 private:
  bool enabled_;
  uint64_t length_;
  std::FILE* out_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDrawn_;
  bool drawn_ = false;
};

}  // namespace projector
