/*
 * Puts three actions on show scripts behind one command: text to record bytes, record bytes to
 * text, and a starter text. runScript picks the action from the first word, the number of words
 * and --built-in together, so that any mismatch ends in the same usage error. The conversions are
 * done by projector::authoring; the code here reads and writes the files, prints warnings and
 * decides what is refused.
 */
#include <filesystem>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "authoring/script_text.h"
#include "command.h"
#include "file_io.h"
#include "file_kind.h"
#include "startup/built_in_block.h"

namespace seqtool {

namespace {

using projector::authoring::ScriptTextError;
using projector::authoring::ScriptWarning;

constexpr char kScriptUsage[] = R"(usage: seqtool script compile SOURCE OUT.SHW [--werror]
       seqtool script decompile FILE|--built-in
       seqtool script new OUT.txt

compile turns a show script written one command a line (docs/scripts.md) into
its record bytes; an error names its line, and warnings name the lines of what
the player will refuse or pass over (a first record other than NOP, names it
cannot open, variables that do not exist, unused labels, jumps to no record).
decompile prints the records of a show-script file, or of the built-in script,
in that form, each with its record number and jump targets labelled (L12:);
compiling the text gives the bytes back. new writes a script to start from.

)";

// The steps run from refusal to output: a text error returns before any warning is printed, all
// warnings are printed before --werror is applied, and the file is written last. A refused source
// therefore leaves an existing OUT as it was.
int compile(const std::string& sourceFile, const std::string& outFile, bool werror,
            CommandStreams io) {
  std::string error;
  const auto source = readWholeFile(sourceFile, error);
  if (!source) return complain(io, kExitFailure, "script: " + error);
  std::vector<ScriptWarning> warnings;
  auto compiled =
      projector::authoring::compileScript(std::string(source->begin(), source->end()), &warnings);
  // `compiled` holds either an error or the bytes. Returning on the error here is what makes the
  // std::get further down valid.
  if (const auto* e = std::get_if<ScriptTextError>(&compiled))
    return complain(io, kExitFailure, sourceFile + ": " + e->text());
  for (const ScriptWarning& w : warnings)
    note(io, sourceFile + ": " + (w.line > 0 ? "line " + std::to_string(w.line) + ": " : "") +
                 (werror ? "error: " : "warning: ") + w.message);
  if (werror && !warnings.empty())
    return complain(io, kExitFailure,
                    sourceFile + ": --werror makes the warnings errors; nothing was written");
  if (!writeWholeFile(outFile, std::get<std::vector<uint8_t>>(compiled), error))
    return complain(io, kExitFailure, "script: " + error);
  return kExitOk;
}

// No file means the built-in script, whose bytes are copied out of the built-in data block.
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
    if (!walkScriptRecords(bytes).clean && looksLikeSequence(*file, bytes))
      return complain(io, kExitFailure,
                      *file + " is a sequence file, not a show script (seqtool info " + *file +
                          " shows what it holds)");
  }
  io.out << projector::authoring::decompileScript(bytes);
  return kExitOk;
}

int startNew(const std::string& path, CommandStreams io) {
  // With an error code, exists() returns false instead of throwing when the path cannot be
  // examined. The write is then tried, and its failure is what gets reported.
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    return complain(io, kExitFailure, path + " exists already; nothing was written");
  const std::string text = projector::authoring::newScriptText();
  std::string error;
  // The span only views the text, so `text` must stay alive until the write returns.
  if (!writeWholeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                      error))
    return complain(io, kExitFailure, "script: " + error);
  return kExitOk;
}

}  // namespace

int runScript(Arguments args, CommandStreams io) {
  bool builtIn = false;
  bool werror = false;
  projector::cli::OptionTable table(kScriptUsage);
  table.flag("--built-in", builtIn, "decompile: the built-in script instead of a FILE")
      .flag("--werror", werror, "compile: warnings are errors, and nothing is written");
  int status = kExitOk;
  const auto words = readArguments(table, "script", args, io, status);
  if (!words) return status;
  // With no words the action is empty, matches nothing below and ends in the usage error.
  const std::string action = words->empty() ? "" : words->front();
  if (action == "compile" && words->size() == 3 && !builtIn)
    return compile((*words)[1], (*words)[2], werror, io);
  if (action == "decompile" && words->size() == 2 && !builtIn) return decompile((*words)[1], io);
  if (action == "decompile" && words->size() == 1 && builtIn) return decompile(std::nullopt, io);
  if (action == "new" && words->size() == 2 && !builtIn) return startNew((*words)[1], io);
  return complain(io, kExitUsage,
                  "script needs 'compile SOURCE OUT', 'decompile FILE' or 'new OUT' "
                  "(seqtool script --help)");
}

}  // namespace seqtool
