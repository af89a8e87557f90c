/*
 * Prints what one file holds, as text or as JSON. The file is read once to decide its kind: a
 * script is printed straight from those bytes, while a sequence is loaded again through
 * loadSequence, which applies the player's size limit and expands it. Files given with --after are
 * loaded first, through the same window, and the report is then made from the expanded result.
 */
#include <ostream>
#include <string>
#include <vector>

#include "authoring/script_text.h"
#include "command.h"
#include "file_io.h"
#include "file_kind.h"
#include "json_writer.h"
#include "loaded_sequence.h"
#include "sequence_report.h"

namespace seqtool {

namespace {

constexpr char kInfoUsage[] = R"(usage: seqtool info FILE [--json] [--after PREV ...]

Shows what a sequence file holds: its packing form, the header fields by name
(play range, frame count, tempo, offsets, work areas, screen size, dissolve
patterns, packing fields), the frame table (number, kind, the kind's fields)
and the image records (number, kind, width x height, mask, plane chunks).
A packed file is unpacked first, as the player would unpack it right after
starting. A show script (a name ending .SH?, whose records read cleanly) is
shown as one: its records, as 'seqtool script decompile' writes them.

)";

// Expects bytes whose walk came out clean; the record count is taken from that walk and not
// counted again.
void printScript(const std::string& path, const std::vector<uint8_t>& bytes, const ScriptWalk& walk,
                 bool json, std::ostream& out) {
  const std::string text = projector::authoring::decompileScript(bytes);
  if (json) {
    JsonWriter j(out);
    j.beginObject().field("file", path).field("kind", "show script");
    j.field("fileSize", bytes.size()).field("records", walk.records).field("text", text);
    j.endObject();
    return;
  }
  out << "file     " << path << " (" << bytes.size() << " bytes)\n"
      << "kind     show script, " << walk.records << " records\n\n"
      << text;
}

}  // namespace

int runInfo(Arguments args, CommandStreams io) {
  bool json = false;
  std::vector<std::string> after;
  projector::cli::OptionTable table(kInfoUsage);
  table.flag("--json", json, "print the same as one JSON object")
      .paths("--after", "PREV", after,
             "first decode an LZSS file the player loads before FILE, in load order,\n"
             "for an LZSS file that relies on the ring it leaves");
  int status = kExitOk;
  const auto words = readArguments(table, "info", args, io, status);
  if (!words) return status;
  if (words->empty()) return complain(io, kExitUsage, "info needs a FILE (seqtool info --help)");
  if (words->size() > 1)
    return complain(io, kExitUsage, "info takes one FILE (seqtool info --help)");
  const std::string& path = words->front();

  std::string error;
  const auto bytes = readWholeFile(path, error);
  if (!bytes) return complain(io, kExitFailure, error);
  // The name only makes the file a candidate; it is shown as a script when its records also read
  // cleanly.
  if (hasScriptExtension(path)) {
    const ScriptWalk walk = walkScriptRecords(*bytes);
    if (walk.clean) {
      printScript(path, *bytes, walk, json, io.out);
      return kExitOk;
    }
    // The extension is already known to begin with .SH, so this can hold only through the magic
    // bytes. Such a file falls through and is loaded as a sequence; without the magic, the walk's
    // fault is the answer.
    if (!looksLikeSequence(path, *bytes))
      return complain(
          io, kExitFailure,
          path + " is named as a show script, but its records do not read: " + walk.fault);
  }
  // One window serves every load below, because what an earlier file leaves in it can be needed to
  // expand the next. A fresh window for each file, or another order, would change the result.
  projector::LzWindow window;
  for (const std::string& prev : after) {
    // The loaded image is dropped; only its effect on the window is wanted. A failure here still
    // ends the command, as FILE could then be expanded from the wrong ring.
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
