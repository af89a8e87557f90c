#pragma once
// The start-up checks, made before the screen is touched: the built-in block's integrity, the
// drive, the operating-system version and the display adapter.

#include <cstdint>
#include <span>

#include "display/planar_display.h"

namespace projector {

struct Projector;
class DisplayHost;

namespace startup_code {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kNeedsHardDisk = 250;
inline constexpr uint8_t kEgaMemoryTooSmall = 251;
inline constexpr uint8_t kNeedsVgaOrEga = 252;
inline constexpr uint8_t kNeedsVga = 253;
inline constexpr uint8_t kDosTooOld = 254;
inline constexpr uint8_t kExeCorrupted = 255;
}  // namespace startup_code

// Integrity, drive and version, in that order; a later code replaces an earlier one. Stores
// the current drive's letter in the file-name buffer.
uint8_t systemCheckCode(Projector& p, std::span<const uint8_t> block);
// The display check of the display kind, through the video BIOS queries of the host.
uint8_t displayCheckCode(DisplayKind kind, DisplayHost& display);
// Both checks; a failure writes its message ("\r\n" text "\r\n") to standard output and
// throws ExitRequest with its code.
void runStartupChecks(Projector& p, std::span<const uint8_t> block);

}  // namespace projector
