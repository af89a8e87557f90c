#include "startup/run_stats.h"

#include "startup/projector.h"

namespace projector {

bool writeStatsJson(const Projector&, int, const std::string&) { return false; }

}  // namespace projector
