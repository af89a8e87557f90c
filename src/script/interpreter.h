#pragma once
#include <cstdint>
#include <optional>

namespace projector {

struct Projector;

// Virtual time one show-script record costs a headless run (see README: headless timing).
inline constexpr uint64_t kRecordCostMicros = 50;

// Runs the show script from record interpreter.nextRecord until it ends.
void runShowScript(Projector& p);
// Offset in the script area of record n (from 1), walking the length words from the first
// record; nothing when the walk leaves the area or meets a length below 3.
std::optional<uint16_t> findRecord(const Projector& p, uint16_t n);

}  // namespace projector
