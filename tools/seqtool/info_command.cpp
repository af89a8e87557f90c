#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "loaded_sequence.h"
#include "sequence_report.h"

namespace seqtool {

int runInfo(Arguments args, CommandStreams io) {
  bool json = false;
  std::string path;
  std::vector<std::string> after;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--json") {
      json = true;
    } else if (a == "--after") {
      if (i + 1 >= args.size()) return complain(io, kExitUsage, "info: --after needs a file");
      after.emplace_back(args[++i]);
    } else if (a.starts_with("--")) {
      return complain(io, kExitUsage, "info: unknown option " + std::string(a));
    } else if (path.empty()) {
      path = std::string(a);
    } else {
      return complain(io, kExitUsage, "info takes one FILE (seqtool info --help)");
    }
  }
  if (path.empty()) return complain(io, kExitUsage, "info needs a FILE (seqtool info --help)");
  projector::LzWindow window;
  std::string error;
  for (const std::string& prev : after) {
    const auto earlier = loadSequence(prev, window, error);
    if (!earlier) return complain(io, kExitFailure, error);
  }
  const auto loaded = loadSequence(path, window, error);
  if (!loaded) return complain(io, kExitFailure, error);
  const SequenceReport report = makeSequenceReport(path, *loaded);
  if (json) {
    printJson(report, io.out);
  } else {
    printText(report, io.out);
  }
  return kExitOk;
}

}  // namespace seqtool
