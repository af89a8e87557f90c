#pragma once
// What one unpacking stage did: how many bytes it wrote, and, when it had to stop early, why
// and where. A stage never reads or writes outside its input and output spans.

#include <cstdint>

namespace projector::packing {

enum class StageFault : uint8_t {
  None,
  InputEnds,        // the input ends inside a code, reference, run or group
  OutputFull,       // the output would not fit in the bank
  OffsetOutside,    // a reference or an area bound points outside the data
  TableFull,        // the LZW string table would pass its limits
  EmptyCodeList,    // an LZW area without codes
  TooManyGroups,    // a frame run would write more groups than the table has
  MissingRunTable,  // pair-packed data without run-packed data under it
  TooManyPasses,    // more substitution passes than escape bytes
};

// Where a fault's offset points: into the stage's input, or at the output position reached.
enum class FaultPlace : uint8_t { Input, Output };

struct StageResult {
  uint32_t written = 0;
  StageFault fault = StageFault::None;
  uint32_t faultOffset = 0;  // relative to the start of the input or output span
  FaultPlace faultPlace = FaultPlace::Input;

  bool ok() const { return fault == StageFault::None; }
};

inline StageResult stageFault(uint32_t written, StageFault fault, uint32_t offset,
                              FaultPlace place = FaultPlace::Input) {
  return StageResult{written, fault, offset, place};
}

const char* describeFault(StageFault fault);

}  // namespace projector::packing
