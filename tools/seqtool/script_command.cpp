#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "authoring/script_text.h"
#include "command.h"
#include "file_io.h"
#include "startup/built_in_block.h"

namespace seqtool {

namespace {

constexpr char kScriptUsage[] = R"(usage: seqtool script compile SOURCE OUT.SHW
       seqtool script decompile FILE|--built-in

compile turns a show script written one command a line (see the README,
"Show scripts") into its record bytes; an error names its line. decompile
prints the records of a show-script file, or of the built-in script, in that
form, each with its record number; compiling the text gives the bytes back.

)";

int compile(const std::string& sourceFile, const std::string& outFile, CommandStreams io) {
  std::string error;
  const auto source = readWholeFile(sourceFile, error);
  if (!source) return complain(io, kExitFailure, "script: " + error);
  auto compiled = projector::authoring::compileScript(std::string(source->begin(), source->end()));
  if (const auto* e = std::get_if<projector::authoring::ScriptTextError>(&compiled))
    return complain(io, kExitFailure, sourceFile + ": " + e->text());
  if (!writeWholeFile(outFile, std::get<std::vector<uint8_t>>(compiled), error))
    return complain(io, kExitFailure, "script: " + error);
  return kExitOk;
}

int decompile(const std::optional<std::string>& file, CommandStreams io) {
  std::vector<uint8_t> bytes;
  if (!file) {
    const auto area = projector::builtInScriptArea(projector::builtInDataBlock());
    bytes.assign(area.begin(), area.end());
  } else {
    std::string error;
    auto read = readWholeFile(*file, error);
    if (!read) return complain(io, kExitFailure, "script: " + error);
    bytes = std::move(*read);
  }
  io.out << projector::authoring::decompileScript(bytes);
  return kExitOk;
}

}  // namespace

int runScript(Arguments args, CommandStreams io) {
  bool builtIn = false;
  projector::cli::OptionTable table(kScriptUsage);
  table.flag("--built-in", builtIn, "decompile: the built-in script instead of a FILE");
  int status = kExitOk;
  const auto words = readArguments(table, "script", args, io, status);
  if (!words) return status;
  const std::string action = words->empty() ? "" : words->front();
  if (action == "compile" && words->size() == 3 && !builtIn)
    return compile((*words)[1], (*words)[2], io);
  if (action == "decompile" && words->size() == 2 && !builtIn) return decompile((*words)[1], io);
  if (action == "decompile" && words->size() == 1 && builtIn) return decompile(std::nullopt, io);
  return complain(io, kExitUsage,
                  "script needs 'compile SOURCE OUT' or 'decompile FILE' (seqtool script --help)");
}

}  // namespace seqtool
