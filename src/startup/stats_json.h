#pragma once
// The statistics of a finished run as JSON, for --stats.

#include <ostream>
#include <string>

namespace projector {

struct Projector;

// Writes the stats of a finished run as JSON, piece by piece: a long run's list of plays
// needs no copy of its text in memory.
void writeStatsJson(std::ostream& out, const Projector& p, int exitStatus);
// The stats as the JSON text that writeStatsJson writes.
std::string statsJson(const Projector& p, int exitStatus);

}  // namespace projector
