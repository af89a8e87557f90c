#pragma once
// Where each item lies inside the built-in data block. The build-time generator writes the
// block to this layout and the engine reads it back through it, so the two can never disagree.

#include <cstddef>
#include <cstdint>

#include "script/script_state.h"

namespace projector::built_in {

// The texts the block carries, in the order of its text directory.
enum class Text : uint8_t {
  FrameTimingDefault,
  FrameTimingRequested,
  InterruptiblePausesDefault,
  InterruptiblePausesRequested,
  PauseTimingRequested,
  PauseTimingDefault,
  OneTimeRequested,
  OneTimeDefault,
  KeyboardDefault,
  KeyboardRequested,
  FloppyDefault,
  FloppyRequested,
  DisplaySequenceRequested,
  DisplaySequenceDefault,
  AcceleratorDefault,
  AcceleratorRequested,
  PauseKeyRequested,
  PauseKeyDefault,
  ExeCorrupted,       // 255
  DosTooOld,          // 254
  NeedsVga,           // 253
  NeedsVgaOrEga,      // 252
  EgaMemoryTooSmall,  // 251
  NeedsHardDisk,      // 250
  Count
};
inline constexpr std::size_t kTextCount = static_cast<std::size_t>(Text::Count);

inline constexpr std::size_t kExecutableNameOffset = 0;
inline constexpr std::size_t kExecutableNameBytes = 16;  // "TOLVAN.EXE", zero-padded
inline constexpr std::size_t kCrcTableOffset = kExecutableNameOffset + kExecutableNameBytes;
inline constexpr std::size_t kCrcTableEntries = 256;
inline constexpr std::size_t kCrcTableBytes = kCrcTableEntries * 2;  // little-endian words
// One word per text: its offset from the start of the block. Each text ends with a zero byte.
inline constexpr std::size_t kTextDirectoryOffset = kCrcTableOffset + kCrcTableBytes;
inline constexpr std::size_t kTextDirectoryBytes = kTextCount * 2;
inline constexpr std::size_t kTextsOffset = kTextDirectoryOffset + kTextDirectoryBytes;
inline constexpr std::size_t kTextsBytes = 1200;
// The script area runs up to the stored digest.
inline constexpr std::size_t kScriptOffset = kTextsOffset + kTextsBytes;
inline constexpr std::size_t kScriptBytes = kScriptAreaBytes;
inline constexpr std::size_t kDigestOffset = kScriptOffset + kScriptBytes;
inline constexpr std::size_t kDigestBytes = 2;
// A short trailer behind the digest: the layout's version word.
inline constexpr std::size_t kTrailerOffset = kDigestOffset + kDigestBytes;
inline constexpr std::size_t kTrailerBytes = 2;
inline constexpr uint16_t kLayoutVersion = 1;
inline constexpr std::size_t kBlockBytes = kTrailerOffset + kTrailerBytes;

// What stands in the digest's two bytes while the digest is computed.
inline constexpr uint16_t kDigestFiller = 0xFFFF;
// CRC-16/ARC: reflected polynomial 0x8005, initial value 0, no final XOR.
inline constexpr uint16_t kCrcPolynomialReflected = 0xA001;

inline constexpr char kExecutableName[] = "TOLVAN.EXE";

// The built-in show script: 116 records in 876 bytes.
inline constexpr int kBuiltInScriptRecords = 116;
inline constexpr std::size_t kBuiltInScriptLength = 876;

}  // namespace projector::built_in
