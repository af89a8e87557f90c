/*
 * Takes the program from the command tail to an exit status. Options are scanned first, then the
 * start-up checks run and the script area is filled, and only after that does the screen change
 * mode and the script start. Endings travel as exceptions: ExitRequest carries the status to the
 * outer handler, while QuitRequest is caught further in and still goes through exitProjector.
 */
#include "startup/entry.h"

#include <algorithm>
#include <cstdio>

#include "display/registers.h"
#include "host/exit_path.h"
#include "interaction/message_band.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "script/projector.h"
#include "script/record_args.h"
#include "startup/built_in_block.h"
#include "startup/machine_setup.h"
#include "startup/startup_checks.h"

namespace projector {
namespace {

constexpr uint8_t kVgaMode = 0x12;
constexpr uint8_t kEgaMode = 0x10;

// Sets the graphics mode of the display kind, then reads the mode back and sets it once more,
// as the original did to settle adapters that report a different mode number.
void enterGraphicsMode(Projector& p) {
  const bool vga = p.screen.kind == DisplayKind::Vga;
  setVideoMode(p.screen.video, *p.host.display, vga ? kVgaMode : kEgaMode);
  const BandGeometry band = bandGeometry(p.screen.kind);
  p.screen.messageBandTop = band.top;
  p.screen.messageBandHeight = band.height;
  setVideoMode(p.screen.video, *p.host.display, p.host.display->currentVideoMode());
}

// A script of its own for --play: NOP, LOAD name, PLAY, END, so that it runs from record 2.
void writePlayScript(ScriptArea& area, std::string_view name) {
  // The operand's length is stored in a single byte, so the name is cut at 255 characters.
  const std::size_t nameLength = std::min<std::size_t>(name.size(), 0xFF);
  std::size_t at = 0;
  const auto record = [&](uint8_t code, std::string_view operand, bool withOperand) {
    // The length counts the header as well as the operand with its own length byte: an 8-character
    // name adds 1 + 8 = 9 to the header bytes.
    const std::size_t length = script_record::kHeaderBytes + (withOperand ? 1 + operand.size() : 0);
    area[at++] = static_cast<uint8_t>(length & 0xFF);
    area[at++] = static_cast<uint8_t>(length >> 8);
    area[at++] = code;
    if (!withOperand) return;
    area[at++] = static_cast<uint8_t>(operand.size());
    for (char c : operand) area[at++] = static_cast<uint8_t>(c);
  };
  record(opcode::kNop, {}, false);
  record(opcode::kLoad, name.substr(0, nameLength), true);
  record(opcode::kPlay, {}, false);
  record(opcode::kEndAlt, {}, false);
}

// Later sources overwrite earlier ones from the start of the area, so script bytes win over a play
// name and whatever lies beyond a shorter script stays. The area must be at least as large as the
// built-in script, whose copy is not limited here; a longer script file is cut to fit.
void prepareScriptArea(Projector& p, std::span<const uint8_t> block, const ShowSetup& setup) {
  const std::span<const uint8_t> builtIn = builtInScriptArea(block);
  std::copy(builtIn.begin(), builtIn.end(), p.scriptArea.begin());
  if (setup.playName) writePlayScript(p.scriptArea, *setup.playName);
  if (setup.scriptBytes) {
    const std::size_t n = std::min(setup.scriptBytes->size(), p.scriptArea.size());
    std::copy_n(setup.scriptBytes->begin(), n, p.scriptArea.begin());
  }
}

void reportQuit(const QuitRequest& quit) {
  if (quit.reason.empty()) return;
  std::fprintf(stderr, "projector: %s\n", quit.reason.c_str());
}

}  // namespace

int runProjectorWithBlock(Projector& p, std::string_view tail, const ShowSetup& setup,
                          std::span<const uint8_t> block) {
  try {
    p.options = scanOptions(tail);
    if (p.options.reportSettings) {
      p.host.machine->writeConsole(settingsReport(p.options));
      // Leaves before any check or mode change, so the report works whatever the drive or display.
      throw ExitRequest{0};
    }
    runStartupChecks(p, block);
    prepareScriptArea(p, block, setup);
    try {
      enterGraphicsMode(p);
      p.host.machine->installHandlers();
      runMachineSetup(p);
      p.host.keyboard->setNumLock(true);
      runShowScript(p);
      exitProjector(p.host);
    } catch (const QuitRequest& quit) {
      if (!setup.quietEnd) reportQuit(quit);
      try {
        // This throws ExitRequest from inside the handler, and the outer catch turns it into the
        // returned status.
        exitProjector(p.host);
      } catch (const QuitRequest&) {
        return 0;  // the host is already gone; nothing is left to restore
      }
    }
  } catch (const ExitRequest& exit) {
    return exit.status;
  }
}

int runProjector(Projector& p, std::string_view tail, const ShowSetup& setup) {
  return runProjectorWithBlock(p, tail, setup, builtInDataBlock());
}

}  // namespace projector
