#pragma once
// A show run headless as fast as the machine can, to see what it does: its plays, the message
// it would show, where it waits for a key, where it starts to repeat itself, and every frame
// for whoever wants to look at the page after it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "run/run_stats.h"
#include "startup/entry.h"

namespace projector {
struct Projector;
}

namespace seqtool {

struct DryRunSetup {
  projector::ShowSetup show;  // the script or the one sequence to play
  std::unique_ptr<projector::FileSystem> files;
  bool ega = false;
  uint64_t limitMicros = 0;  // virtual time after which the run is cut off
  // After each frame, with the run's state (its page shows the frame).
  std::function<void(projector::Projector&, uint16_t frame, uint8_t kind)> afterFrame;
};

struct DryRunMessage {
  int number = 0;
  std::string text;
  uint64_t atMicros = 0;
};

struct DryRunResult {
  enum class End { Finished, Message, Repeats, TimeLimit };
  End end = End::Finished;
  uint64_t endMicros = 0;
  std::vector<projector::PlayRecord> plays;
  std::vector<uint64_t> keyWaits;  // when the show waited for a key (taken as pressed at once)
  std::optional<DryRunMessage> message;
  // For End::Repeats: the record from which the show does again what it did since `fromMicros`.
  uint16_t repeatRecord = 0;
  uint64_t repeatFromMicros = 0;
};

DryRunResult dryRun(DryRunSetup setup);

}  // namespace seqtool
