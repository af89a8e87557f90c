#pragma once
// How a run ends early. The engine's exit path restores the machine and then throws
// ExitRequest, which only main (and tests) catch; start-up failures before the graphics mode
// throw it with their code directly. A host that must end the run (an interrupt signal, a
// closed window, a spent key script) throws QuitRequest from any wait; the entry point turns it
// into the exit path so that the machine is restored all the same.

#include <string>

namespace projector {

struct ExitRequest {
  int status = 0;
};

struct QuitRequest {
  std::string reason;  // for standard error; empty for an ordinary close
};

}  // namespace projector
