// `seqtool unpack` of two arbitrary files in a row through one LZSS ring (the first byte
// splits the rest, as in fuzz_expand): each comes out whole within one bank, or is refused.
#include <sstream>
#include <string_view>

#include "command.h"
#include "seqtool_run.h"
#include "sequence/bank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector::fuzzing;
  if (size == 0) return 0;
  const ScratchFolder folder;
  const std::size_t split = 1 + (size - 1) * data[0] / 256;
  const std::string first = folder.write("a.seq", {data + 1, split - 1});
  const std::string second = folder.write("b.seq", {data + split, size - split});
  const std::string firstOut = folder.file("a.out");
  const std::string secondOut = folder.file("b.out");
  const std::string_view args[] = {first, firstOut, second, secondOut};
  std::ostringstream out;
  std::ostringstream err;
  const int status = runCommand(seqtool::runUnpack, args, out, err);
  if (status == seqtool::kExitOk) {
    for (const std::string& written : {firstOut, secondOut})
      if (ScratchFolder::sizeOf(written) > projector::Bank::kSize) __builtin_trap();
  } else if (status != seqtool::kExitFailure || err.str().empty()) {
    __builtin_trap();
  }
  return 0;
}
