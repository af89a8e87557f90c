#pragma once
// Keeps standard error quiet for a moment. The system libraries behind SDL's video and audio
// drivers print their own complaints while SDL probes them (a missing sound card, a missing
// Wayland socket); the host reports the one reason that matters itself.

namespace projector {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace projector
