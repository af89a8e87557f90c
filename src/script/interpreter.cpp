#include "script/interpreter.h"

#include <algorithm>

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

}  // namespace

std::optional<uint16_t> findRecord(const Projector& p, uint16_t n) {
  if (n == 0) return std::nullopt;
  const ScriptArea& area = p.scriptArea;
  std::size_t offset = 0;
  for (uint16_t k = 1;; ++k) {
    if (offset + kHeaderBytes > area.size()) return std::nullopt;
    const uint16_t length = lengthAt(area, offset);
    if (length < kHeaderBytes) return std::nullopt;
    if (k == n) {
      if (length > area.size() - offset) return std::nullopt;
      return static_cast<uint16_t>(offset);
    }
    offset += length;
  }
}

void runShowScript(Projector& p) {
  InterpreterState& state = p.interpreter;
  ScriptArea argsCopy{};
  for (;;) {
    if (state.nextRecord < state.currentRecord) {
      p.pacer.delays.speedSetting = p.pacer.delays.normalSpeed;
      if (p.options.oneTimeExecution) return;
    }
    state.currentRecord = state.nextRecord;
    state.nextRecord = static_cast<uint16_t>(state.currentRecord + 1);

    // Record 0, a record past the last one or a broken length word ends the show, rather
    // than looping or reading outside the script area.
    const std::optional<uint16_t> offset = findRecord(p, state.currentRecord);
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
