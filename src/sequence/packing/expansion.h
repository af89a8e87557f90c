#pragma once
// Unpacking a loaded sequence image in its bank. Works on a Bank and the LZSS ring alone, so
// tools and fuzzers can use it without a whole Projector.

#include <cstdint>

#include "sequence/bank.h"
#include "sequence/lz_window.h"
#include "sequence/packing/stage_result.h"

namespace projector::packing {

enum class PackingForm : uint8_t { Plain, Lzss, Lzw, Substitution, Compaction };

const char* packingFormName(PackingForm form);

// Which form the header (or the missing magic) announces.
PackingForm detectPackingForm(const Bank& bank);

struct ExpansionReport {
  PackingForm form = PackingForm::Plain;
  // Set when a stage stopped early: its name, the bank offset it stopped at, and why.
  const char* stoppedStage = nullptr;
  uint32_t stoppedOffset = 0;
  FaultPlace stoppedPlace = FaultPlace::Input;
  StageFault fault = StageFault::None;
  // One past the last byte that the stages wrote (0 when nothing was written).
  uint32_t writtenEnd = 0;

  bool complete() const { return fault == StageFault::None; }
};

// Expands the image in place. The bank's extent must be the size of the loaded file; bytes of a
// packed area that lie past it read as zero. Afterwards the extent covers what the image holds.
// A stage that meets damaged data stops there and the expansion ends; what was written stays.
ExpansionReport expandImage(Bank& bank, LzWindow& window);

}  // namespace projector::packing
