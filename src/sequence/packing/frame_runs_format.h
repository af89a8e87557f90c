#pragma once
// Compaction of the frame table. Run packing stores the table as groups of 8 bytes that
// straddle entries (bytes 6..7 of entry k, then bytes 0..5 of entry k + 1); 0xFF starts a run
// of groups that share their first three bytes. Pair packing, on top, writes a, 0, b, 0 as the
// escape byte followed by a and b.

#include <cstdint>

namespace projector::packing::frame_runs {

inline constexpr uint32_t kHeadBytes = 6;  // bytes 0..5 of entry 1
inline constexpr uint32_t kTailBytes = 2;  // bytes 6..7 of the last entry
inline constexpr uint32_t kGroupBytes = 8;
inline constexpr uint8_t kRunMark = 0xFF;
inline constexpr uint32_t kRunSharedBytes = 3;
inline constexpr uint32_t kRunTailBytes = 5;
inline constexpr uint32_t kMaxRunGroups = 256;  // count byte + 1
inline constexpr uint32_t kSeparatorBytes = 1;
inline constexpr uint8_t kSeparator = 0x00;
inline constexpr uint32_t kPairBytes = 3;  // escape, a, b
inline constexpr uint32_t kPairExpandedBytes = 4;

}  // namespace projector::packing::frame_runs
