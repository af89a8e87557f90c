#include <ostream>
#include <string>

#include "command.h"
#include "file_io.h"
#include "loaded_sequence.h"

namespace seqtool {

int runUnpack(Arguments args, CommandStreams io) {
  if (args.empty() || args.size() % 2 != 0) {
    return complain(io, kExitUsage, "unpack needs pairs of IN OUT (seqtool unpack --help)");
  }
  for (const std::string_view a : args) {
    if (a.starts_with("--"))
      return complain(io, kExitUsage, "unpack: unknown option " + std::string(a));
  }
  // One ring for all files, as the player keeps it for the whole run.
  projector::LzWindow window;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string in(args[i]);
    const std::string out(args[i + 1]);
    std::string error;
    const auto loaded = loadSequence(in, window, error);
    if (!loaded) return complain(io, kExitFailure, error);
    const auto bytes = loaded->bank->bytes().first(loaded->unpackedEnd());
    if (!writeWholeFile(out, bytes, error)) return complain(io, kExitFailure, error);
  }
  return kExitOk;
}

}  // namespace seqtool
