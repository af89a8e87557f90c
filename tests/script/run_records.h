#pragma once
// Runs the commands of an assembled script in storage order, each followed by the key-setting
// copy the interpreter makes, without the interpreter's record search and jumps: the commands
// can then be checked one by one. messageOf runs code that should end with a message.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/run_end.h"
#include "interaction/key_check.h"
#include "script/opcodes.h"
#include "script/projector.h"
#include "script/record_args.h"

namespace projector::testing {

inline void runRecords(Projector& p, const std::vector<uint8_t>& script) {
  std::size_t at = 0;
  while (at + 3 <= script.size()) {
    const std::size_t length = static_cast<std::size_t>(script[at] | (script[at + 1] << 8));
    const std::span<const uint8_t> args(script.data() + at + 3, length - 3);
    if (const std::optional<OpcodeInfo> info = findOpcode(script[at + 2]); info && info->handler)
      info->handler(p, RecordArgs(args));
    mirrorKeySettings(p.keys, p.header());
    at += length;
  }
}

// The message that ended the program inside `run`, or nothing when it returned.
template <typename Run>
std::optional<int> messageOf(Projector& p, Run&& run) {
  try {
    run();
  } catch (const ExitRequest&) {
  } catch (const QuitRequest&) {
    // The message waited for a key that the test gave none.
  }
  return p.stats.message;
}

}  // namespace projector::testing
