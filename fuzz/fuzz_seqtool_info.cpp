// `seqtool info` on an arbitrary file, as text and as JSON: it reports or refuses, and a
// refusal is one line on the error stream.
#include <sstream>
#include <string_view>

#include "command.h"
#include "seqtool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector::fuzzing;
  const ScratchFolder folder;
  const std::string path = folder.write("in.seq", {data, size});
  for (const std::string_view form : {std::string_view("--json"), std::string_view()}) {
    std::ostringstream out;
    std::ostringstream err;
    const std::string_view args[] = {path, form};
    const int status = runCommand(seqtool::runInfo, {args, form.empty() ? 1u : 2u}, out, err);
    if (status == seqtool::kExitOk) {
      if (out.str().empty() || !err.str().empty()) __builtin_trap();
    } else if (status == seqtool::kExitFailure) {
      if (err.str().empty()) __builtin_trap();
    } else {
      __builtin_trap();
    }
  }
  return 0;
}
