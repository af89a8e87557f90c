#pragma once
// The one exit path. ExitProjector restores the machine and then throws ExitRequest, which
// only main (and tests) catch. Start-up failures before the graphics mode throw ExitRequest
// with their code directly. A host that must end the run (an interrupt signal, a closed
// window, a spent key script) throws QuitRequest from any wait; the entry point turns it into
// ExitProjector so that the machine is restored all the same.

#include <string>

namespace projector {

struct Projector;

struct ExitRequest {
  int status = 0;
};

struct QuitRequest {
  std::string reason;  // for standard error; empty for an ordinary close
};

[[noreturn]] void exitProjector(Projector& p);

}  // namespace projector
