// A whole headless play of an arbitrary sequence file, with the accelerator on, bounded by a
// number of frames and by virtual time and watched for progress: a play that loops without its
// file asking for it is a finding. One length in four plays on the EGA display kind, so its 350
// rows and its palette registers meet damaged files too.
#include <algorithm>

#include "fuzz_support.h"
#include "player/player.h"
#include "script/sequence_variables.h"
#include "sequence/packing/expansion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector;
  constexpr uint16_t kFramesPerPlay = 32;
  const DisplayKind kind = size % 4 == 3 ? DisplayKind::Ega : DisplayKind::Vga;
  fuzzing::MachineSlot machine({.maxTicks = 500, .maxFrames = 3 * kFramesPerPlay}, {}, kind);
  Projector& p = machine.p();
  fuzzing::enterStartedState(p);
  p.pacer.delays.speedSetting = 1;
  try {
    fuzzing::placeInBank(p, {data, size});
    (void)packing::expandImage(p.image.current(), p.lzWindow);
    resetSequenceState(p);
    SequenceHeader h = p.header();
    h.setLastFrame(std::min(h.lastFrame(), kFramesPerPlay));
    machine->check.playStarts();
    playSequence(p.player);
    machine->check.playStarts();
    playSequence(p.player);  // a second play starts from the state the first one left
  } catch (const ExitRequest&) {
  } catch (const QuitRequest&) {
  }
  if (!p.screen.video.atRest()) __builtin_trap();
  return 0;
}
