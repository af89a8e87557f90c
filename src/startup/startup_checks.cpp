/*
 * Decides whether the program may start on this machine. The system and display checks each return
 * a code, where zero means passed, and runStartupChecks turns the first non-zero result into a
 * console message and an ExitRequest with that code as the status. The block under test also
 * supplies the message texts.
 */
#include "startup/startup_checks.h"

#include <string>

#include "host/display_host.h"
#include "host/exit_path.h"
#include "script/projector.h"
#include "startup/built_in_block.h"

namespace projector {
namespace {

using built_in::Text;

// Drive letters are compared as characters: drive 0 is 'A' and drive 2 is 'C', so only A and B
// count as below a hard disk.
constexpr uint8_t kFirstHardDiskLetter = 'C';

namespace display_code {
inline constexpr uint8_t kEgaColour = 4;
inline constexpr uint8_t kEgaMono = 5;
inline constexpr uint8_t kVgaMono = 7;
inline constexpr uint8_t kVgaColour = 8;
}  // namespace display_code
constexpr uint8_t kEgaMemory256K = 3;

Text messageOf(uint8_t code) {
  switch (code) {
    case startup_code::kNeedsHardDisk:
      return Text::NeedsHardDisk;
    case startup_code::kEgaMemoryTooSmall:
      return Text::EgaMemoryTooSmall;
    case startup_code::kNeedsVgaOrEga:
      return Text::NeedsVgaOrEga;
    case startup_code::kNeedsVga:
      return Text::NeedsVga;
    case startup_code::kDosTooOld:
      return Text::DosTooOld;
    // A code without a case of its own, kExeCorrupted included, gets this text.
    default:
      return Text::ExeCorrupted;
  }
}

// If a damaged block yields no text, only the two line breaks are written, but the exit status
// still tells the cause.
[[noreturn]] void failStartup(Projector& p, std::span<const uint8_t> block, uint8_t code) {
  std::string message = "\r\n";
  message += builtInText(block, messageOf(code));
  message += "\r\n";
  p.host.machine->writeConsole(message);
  throw ExitRequest{code};
}

}  // namespace

// A damaged block on drive A with runFromFloppy off therefore reports 250, not 255. The version is
// asked for only when the drive passes.
uint8_t systemCheckCode(Projector& p, std::span<const uint8_t> block) {
  uint8_t code = startup_code::kNone;
  if (!builtInBlockIntact(block)) code = startup_code::kExeCorrupted;
  const uint8_t letter = static_cast<uint8_t>('A' + p.host.machine->currentDrive());
  p.fileName.bytes[FileNameBuffer::kDrive] = letter;
  if (!p.options.runFromFloppy && letter < kFirstHardDiskLetter)
    code = startup_code::kNeedsHardDisk;
  else if (p.host.machine->dosMajorVersion() == 0)
    code = startup_code::kDosTooOld;
  return code;
}

// A supported display combination settles the matter alone. The EGA query is a fallback for
// adapters without that call, and the VGA kind has no such fallback.
uint8_t displayCheckCode(DisplayKind kind, DisplayHost& display) {
  using namespace display_code;
  const DisplayCombination combination = display.displayCombination();
  const uint8_t active = combination.activeDisplay;
  if (kind == DisplayKind::Vga) {
    const bool vga = combination.supported && (active == kVgaMono || active == kVgaColour);
    return vga ? startup_code::kNone : startup_code::kNeedsVga;
  }
  if (combination.supported) {
    const bool fits =
        active == kEgaColour || active == kEgaMono || active == kVgaMono || active == kVgaColour;
    return fits ? startup_code::kNone : startup_code::kNeedsVgaOrEga;
  }
  const EgaInformation ega = display.egaInformation();
  if (!ega.present) return startup_code::kNeedsVgaOrEga;
  return ega.memoryCode == kEgaMemory256K ? startup_code::kNone : startup_code::kEgaMemoryTooSmall;
}

void runStartupChecks(Projector& p, std::span<const uint8_t> block) {
  // The system check comes first, so the drive letter is already stored when the display is
  // examined.
  if (const uint8_t code = systemCheckCode(p, block)) failStartup(p, block, code);
  if (const uint8_t code = displayCheckCode(p.screen.kind, *p.host.display))
    failStartup(p, block, code);
}

}  // namespace projector
