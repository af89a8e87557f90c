#pragma once
// The statistics of a finished run as JSON, for --stats.

#include <string>

namespace projector {

struct Projector;

// Writes the stats of a finished run as JSON.
bool writeStatsJson(const Projector& p, int exitStatus, const std::string& path);
// The stats as the JSON text that writeStatsJson writes.
std::string statsJson(const Projector& p, int exitStatus);

}  // namespace projector
