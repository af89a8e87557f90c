#pragma once
// The one exit path: Num Lock off, the handlers put back, text mode, then ExitRequest.

#include "host/host_services.h"
#include "host/run_end.h"

namespace projector {

[[noreturn]] void exitProjector(const HostServices& host);

}  // namespace projector
