#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "authoring/script_text.h"
#include "command.h"
#include "file_io.h"
#include "startup/built_in_block.h"

namespace seqtool {

int runScript(Arguments args, CommandStreams io) {
  if (args.size() == 3 && args[0] == "compile") {
    std::string error;
    const auto source = readWholeFile(std::string(args[1]), error);
    if (!source) return complain(io, kExitFailure, "script: " + error);
    auto compiled =
        projector::authoring::compileScript(std::string(source->begin(), source->end()));
    if (const auto* e = std::get_if<projector::authoring::ScriptTextError>(&compiled))
      return complain(io, kExitFailure, std::string(args[1]) + ": " + e->text());
    if (!writeWholeFile(std::string(args[2]), std::get<std::vector<uint8_t>>(compiled), error))
      return complain(io, kExitFailure, "script: " + error);
    return kExitOk;
  }
  if (args.size() == 2 && args[0] == "decompile") {
    std::vector<uint8_t> bytes;
    if (args[1] == "--built-in") {
      const auto area = projector::builtInScriptArea(projector::builtInDataBlock());
      bytes.assign(area.begin(), area.end());
    } else {
      std::string error;
      auto file = readWholeFile(std::string(args[1]), error);
      if (!file) return complain(io, kExitFailure, "script: " + error);
      bytes = std::move(*file);
    }
    io.out << projector::authoring::decompileScript(bytes);
    return kExitOk;
  }
  return complain(io, kExitUsage,
                  "script needs 'compile SOURCE OUT' or 'decompile FILE' (seqtool script --help)");
}

}  // namespace seqtool
