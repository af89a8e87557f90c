// A whole headless play of an arbitrary sequence file, with the accelerator on, bounded by the
// frame table and by virtual time.
#include "fuzz_support.h"
#include "script/sequence_variables.h"
#include "sequence/expand.h"
#include "sequence/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector;
  auto t = fuzzing::makeProjector(500);
  Projector& p = t->p();
  p.delays.speedSetting = 1;
  try {
    fuzzing::placeInBank(p, {data, size});
    expandSequenceImage(p);
    resetSequenceState(p);
    playSequence(p);
    playSequence(p);  // a second play starts from the state the first one left
  } catch (const ExitRequest&) {
  } catch (const QuitRequest&) {
  }
  if (!p.video.atRest()) __builtin_trap();
  return 0;
}
