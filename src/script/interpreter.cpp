#include "script/interpreter.h"

#include <algorithm>
#include <array>

#include "interaction/key_check.h"
#include "script/opcodes.h"
#include "script/projector.h"
#include "script/record_args.h"

namespace projector {
namespace {

using script_record::kHeaderBytes;
using script_record::kOpcodeOffset;

uint16_t lengthAt(const ScriptArea& area, std::size_t offset) {
  return static_cast<uint16_t>(area[offset] | (area[offset + 1] << 8));
}

// The records' places as the walk over the length words from the first record finds them.
// Every record is looked for by that walk from the start, so what it found stays true until
// the area holds another script: a long script looping near its end costs one step a record,
// not one step for every record before it.
class RecordWalk {
 public:
  std::optional<uint16_t> find(const ScriptArea& area, uint16_t n) {
    if (n == 0) return std::nullopt;
    while (count_ < n && !ended_) {
      if (next_ + kHeaderBytes > area.size() || lengthAt(area, next_) < kHeaderBytes) {
        ended_ = true;
        break;
      }
      starts_[count_++] = static_cast<uint16_t>(next_);
      next_ += lengthAt(area, next_);
    }
    if (count_ < n) return std::nullopt;
    const uint16_t offset = starts_[n - 1];
    if (lengthAt(area, offset) > area.size() - offset) return std::nullopt;
    return offset;
  }

 private:
  // Every record has at least its header, so the area holds no more than this many.
  std::array<uint16_t, kScriptAreaBytes / kHeaderBytes> starts_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;  // where the record after the last one found starts
  bool ended_ = false;    // the walk met the end of the area or a length below 3
};

}  // namespace

std::optional<uint16_t> findRecord(const Projector& p, uint16_t n) {
  RecordWalk walk;
  return walk.find(p.scriptArea, n);
}

void runShowScript(Projector& p) {
  InterpreterState& state = p.interpreter;
  ScriptArea argsCopy{};
  RecordWalk walk;
  uint32_t walkedLoads = p.loader.scriptLoads;
  for (;;) {
    if (state.nextRecord < state.currentRecord) {
      p.pacer.delays.speedSetting = p.pacer.delays.normalSpeed;
      if (p.options.oneTimeExecution) return;
    }
    state.currentRecord = state.nextRecord;
    state.nextRecord = static_cast<uint16_t>(state.currentRecord + 1);

    // Record 0, a record past the last one or a broken length word ends the show, rather
    // than looping or reading outside the script area.
    if (p.loader.scriptLoads != walkedLoads) {
      walk = RecordWalk();
      walkedLoads = p.loader.scriptLoads;
    }
    const std::optional<uint16_t> offset = walk.find(p.scriptArea, state.currentRecord);
    if (!offset) return;
    const uint8_t code = p.scriptArea[*offset + kOpcodeOffset];
    if (isEndOpcode(code)) return;

    p.host.clock->chargeWork(kRecordCostMicros);
    ++p.stats.counts.records;
    if (p.stats.beforeRecord) p.stats.beforeRecord(state.currentRecord, code);
    checkKeys(p.keyCheck);
    if (const std::optional<OpcodeInfo> info = findOpcode(code); info && info->handler) {
      // The command gets a copy of its arguments: CHAIN loads a new script over the area
      // while it still reads its own record.
      const std::size_t argsLength = lengthAt(p.scriptArea, *offset) - kHeaderBytes;
      const auto first = p.scriptArea.begin() + *offset + kHeaderBytes;
      std::copy(first, first + static_cast<std::ptrdiff_t>(argsLength), argsCopy.begin());
      info->handler(p, RecordArgs(std::span<const uint8_t>(argsCopy.data(), argsLength)));
    }
    mirrorKeySettings(p.keys, p.header());
  }
}

}  // namespace projector
