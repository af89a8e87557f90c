#pragma once
// What a run did, for --stats and --frame-log: tests, benchmarks and people read it.

#include <cstdint>
#include <functional>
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
  uint64_t frames = 0;
  uint64_t pauses = 0;
  uint64_t paletteChanges = 0;
  uint64_t sounds = 0;
  uint64_t records = 0;
};

struct RunStats {
  // Plays beyond this many are counted, not listed, so that a long run keeps little.
  static constexpr std::size_t kMaxListedPlays = 4096;

  std::optional<int> message;  // number of the message shown, if any
  std::string messageText;     // its text as the band shows it
  bool keepPlays = true;       // list the plays (only --stats reads them)
  std::vector<PlayRecord> plays;
  uint64_t playsNotListed = 0;
  RunCounts counts;
  // The signal that cut the run short ("SIGTERM"), as the program that caught it says.
  std::optional<std::string> signal;
  std::ostream* frameLog = nullptr;  // one line per frame when set
  // Called after each frame has been played, before its delay: for tools that look at every
  // frame (a contact sheet). Frame number and kind.
  std::function<void(uint16_t, uint8_t)> afterFrame;
  // Called as each show-script record starts, before its command runs: record number and
  // opcode.
  std::function<void(uint16_t, uint8_t)> beforeRecord;

  // Lists a finished play, or counts it when the list is full or not kept.
  void addPlay(PlayRecord play) noexcept;
};

}  // namespace projector
