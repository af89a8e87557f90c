#pragma once
// What a run did, for --stats and --frame-log: tests, benchmarks and people read it.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace projector {

struct PlayRecord {
  std::string sequence;  // the file-name buffer as it stood
  uint16_t first = 0;
  uint16_t last = 0;
  uint32_t frames = 0;
  uint64_t startMicros = 0;
  uint64_t endMicros = 0;
};

struct RunCounts {
  uint64_t delays = 0;
  uint64_t pauses = 0;
  uint64_t paletteChanges = 0;
  uint64_t sounds = 0;
  uint64_t presentedRects = 0;
  uint64_t records = 0;
};

struct RunStats {
  std::optional<int> message;  // number of the message shown, if any
  std::vector<PlayRecord> plays;
  RunCounts counts;
  std::ostream* frameLog = nullptr;  // one line per frame when set
};

struct Projector;
// Writes the stats of a finished run as JSON.
bool writeStatsJson(const Projector& p, int exitStatus, const std::string& path);

}  // namespace projector
