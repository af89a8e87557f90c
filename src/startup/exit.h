#pragma once
// The one exit path: Num Lock off, the handlers put back, text mode, then ExitRequest.

#include "host/run_end.h"

namespace projector {

struct Projector;

[[noreturn]] void exitProjector(Projector& p);

}  // namespace projector
