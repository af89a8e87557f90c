// A whole headless show-script run of arbitrary script bytes with arbitrary sequence files,
// watched for progress: records out of order without a jump, or a play that loops without its
// file asking for it, are findings.
// Layout of the input: two length bytes of the script (little-endian; the top three bits choose
// the command tail, since a script holds at most 8,007 bytes), the script, then the files'
// bytes, which are offered under every name a fuzzed script is likely to find.
#include <string_view>

#include "fuzz_support.h"
#include "startup/entry.h"

namespace {

// Once-only, plain pauses, no keyboard, the sequence overlay, a pause key, no accelerator,
// short timing: the options that change how a show runs.
constexpr std::string_view kTails[] = {"",     " R=1",       " P=P",     " K=0",
                                       " S=1", " W=57 K=28", " A=0 H=1", " T=10 P=10"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector;
  if (size < 2) return 0;
  const std::size_t declared = data[0] | ((data[1] & 0x1F) << 8);
  const std::string_view tail = kTails[data[1] >> 5];
  const std::size_t scriptLength = std::min<std::size_t>(size - 2, declared);
  if (scriptLength > kScriptAreaBytes) return 0;
  HeadlessSettings settings;
  settings.keys = {{30000, {0x4E, '+'}}, {90000, {0x01, 0x1B}}};
  fuzzing::MachineSlot machine({.maxTicks = 100, .maxFrames = 160, .maxRecords = 800}, settings);
  const std::vector<uint8_t> file(data + 2 + scriptLength, data + size);
  for (const char* name : {"C:A.SEQ", "C:B.SEQ", "C:CRED.SEQ", "C:ZEP00.SEQ", "C:A.SHW"})
    machine->files.files[name] = file;
  ShowSetup setup;
  setup.quietEnd = true;
  setup.scriptBytes = std::vector<uint8_t>(data + 2, data + 2 + scriptLength);
  const int status = runProjector(machine.p(), tail, setup);
  if (status != 0 && (status < 250 || status > 255)) __builtin_trap();
  return 0;
}
