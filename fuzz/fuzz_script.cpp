// A whole headless show-script run of arbitrary script bytes with arbitrary sequence files.
// Layout of the input: two length bytes of the script, the script, then the files' bytes, which
// are offered under every name a fuzzed script is likely to find.
#include "fuzz_support.h"
#include "startup/entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector;
  if (size < 2) return 0;
  const std::size_t scriptLength = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
  if (scriptLength > kScriptAreaBytes) return 0;
  HeadlessSettings settings;
  settings.keys = {{30000, {0x4E, '+'}}, {90000, {0x01, 0x1B}}};
  fuzzing::MachineSlot machine({.maxTicks = 100, .maxPolls = 400, .maxEffectSteps = 64}, settings);
  const std::vector<uint8_t> file(data + 2 + scriptLength, data + size);
  for (const char* name : {"C:A.SEQ", "C:B.SEQ", "C:CRED.SEQ", "C:ZEP00.SEQ", "C:A.SHW"})
    machine->files.files[name] = file;
  ShowSetup setup;
  setup.scriptBytes = std::vector<uint8_t>(data + 2, data + 2 + scriptLength);
  const int status = runProjector(machine.p(), "", setup);
  if (status != 0 && (status < 250 || status > 255)) __builtin_trap();
  return 0;
}
