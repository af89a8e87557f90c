#pragma once
// A sequence file loaded as the player loads it, into a zeroed bank, and expanded there.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sequence/bank.h"
#include "sequence/lz_window.h"
#include "sequence/packing/expansion.h"

namespace seqtool {

struct LoadedSequence {
  std::unique_ptr<projector::Bank> bank;
  uint32_t fileSize = 0;
  projector::packing::PackingForm form = projector::packing::PackingForm::Plain;
  projector::packing::ExpansionReport report;
  std::unique_ptr<projector::Bank> asLoaded;  // the bank before expansion, for packing fields

  // What `unpack` writes: the larger of the file and what the expansion wrote.
  uint32_t unpackedEnd() const { return std::max(fileSize, report.writtenEnd); }
};

// Reads `path` and expands it through `window`. Nothing, with `error` set, when the file cannot
// be read, is too large to load or its packed data is damaged ("PATH: damaged compaction data:
// the byte runs stage stopped at offset 0x1234: why").
std::optional<LoadedSequence> loadSequence(const std::string& path, projector::LzWindow& window,
                                           std::string& error);

}  // namespace seqtool
