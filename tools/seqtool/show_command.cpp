/*
 * Checks a show script, runs it through dryRun in virtual time and reports the outcome as text or
 * one JSON object. runShow turns the arguments into a DryRunSetup: script bytes, a file system
 * over one folder, and a time limit. The DryRunResult that comes back is the only thing the two
 * printers read, so both tell the same run. Times stay in whole microseconds until a helper
 * formats them, and the JSON keeps them raw.
 */
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "command.h"
#include "dry_run.h"
#include "file_io.h"
#include "file_kind.h"
#include "json_writer.h"
#include "platform/common/dos_file_system.h"

namespace seqtool {
namespace {

constexpr char kShowUsage[] =
    R"(usage: seqtool show SCRIPT|--built-in [--dir DIR] [--json] [--max-seconds N] [--ega]

Runs the show script headless, as `projector --script SCRIPT` would, as fast as
the machine can, and tells what it does: each play with its sequence file, the
frames played and the virtual time it takes, where it waits for a key (taken
as pressed at once), the message it would show, and its total length. A show
that loops is run until it repeats itself exactly, and its round is told.

)";

constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr uint32_t kDefaultLimitSeconds = 3600;

// Minutes are not wrapped into hours, and the part below a millisecond is cut off, not rounded:
// 83456789 gives 83456 ms and so "1:23.456".
std::string clockText(uint64_t micros) {
  const uint64_t ms = micros / 1000;
  char text[32];
  std::snprintf(
      text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
      static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
  return text;
}

// Rounds to the nearest millisecond where clockText cuts, so the two can differ in the last digit:
// 1999600 is "2.000 s" here but "0:01.999" there.
std::string secondsText(uint64_t micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(micros) / kMicrosPerSecond);
  return text;
}

// A round of a second or more as a clock time; a shorter one, a loop of a few records that
// plays nothing, in milliseconds.
std::string roundText(uint64_t micros) {
  if (micros >= kMicrosPerSecond) return clockText(micros);
  char text[32];
  std::snprintf(text, sizeof text, "%.3f ms", static_cast<double>(micros) / 1000);
  return text;
}

// These words are the values of "end" in the JSON, so changing one changes the output that scripts
// may read. The text printer has its own wording.
const char* endName(DryRunResult::End end) {
  switch (end) {
    case DryRunResult::End::Finished:
      return "ends";
    case DryRunResult::End::Message:
      return "message";
    case DryRunResult::End::Repeats:
      return "repeats";
    case DryRunResult::End::TimeLimit:
      return "time limit";
  }
  return "";
}

// Counts by time alone, with both ends included: a wait at the very instant one play ends and the
// next starts is counted for both. Each comparison adds 0 or 1.
std::size_t keyWaitsDuring(const DryRunResult& r, const projector::PlayRecord& play) {
  std::size_t n = 0;
  for (const uint64_t at : r.keyWaits) n += at >= play.startMicros && at <= play.endMicros;
  return n;
}

void printText(const std::string& what, const std::filesystem::path& folder, const DryRunResult& r,
               uint32_t limitSeconds, std::ostream& out) {
  out << "show     " << what << " (files from " << folder.string() << ")\n\n";
  // snprintf cuts a longer line to 199 characters, so a long sequence name costs the end of the
  // line and not memory. The key waits go straight to the stream and are not cut.
  char line[200];
  for (const projector::PlayRecord& play : r.plays) {
    std::snprintf(line, sizeof line, "  %10s  %-14s frames %u..%u, %u played  %s",
                  clockText(play.startMicros).c_str(), play.sequence.c_str(), play.first, play.last,
                  play.frames, secondsText(play.endMicros - play.startMicros).c_str());
    out << line;
    if (const std::size_t waits = keyWaitsDuring(r, play))
      out << "  (waits for a key " << waits << (waits == 1 ? " time" : " times") << ")";
    out << "\n";
  }
  // Pads the time to the same 10 columns as %10s above: "1:23.456" has 8 characters and gets 2
  // spaces. The min keeps the unsigned subtraction from wrapping when the time is longer than 10.
  if (r.message)
    out << "  "
        << std::string(10 - std::min<std::size_t>(10, clockText(r.message->atMicros).size()), ' ')
        << clockText(r.message->atMicros) << "  message " << r.message->number << ": "
        << r.message->text << "\n";
  out << "\ntotal    " << clockText(r.endMicros);
  switch (r.end) {
    case DryRunResult::End::Finished:
      out << ", and the show ends\n";
      break;
    case DryRunResult::End::Message:
      out << ", when the message ends the show after the viewer's key\n";
      break;
    case DryRunResult::End::Repeats:
      // The round is the end less the moment the repeated stretch began: from 2000000 to 14500000
      // us it is "0:12.500".
      out << ", then it repeats from record " << r.repeatRecord << " what it did since "
          << clockText(r.repeatFromMicros) << " (a round of "
          << roundText(r.endMicros - r.repeatFromMicros) << ") until the viewer leaves\n";
      break;
    case DryRunResult::End::TimeLimit:
      out << ", and still running: the dry run stops at " << limitSeconds << " s (--max-seconds)\n";
      break;
  }
}

// Every beginObject or beginArray needs its matching end call, on both branches of the message
// too. "repeats" appears only for a show that loops, so a reader has to allow for its absence.
void printJson(const std::string& what, const std::filesystem::path& folder, const DryRunResult& r,
               std::ostream& out) {
  JsonWriter j(out);
  j.beginObject().field("show", what).field("folder", folder.string());
  j.key("plays").beginArray();
  for (const projector::PlayRecord& play : r.plays) {
    j.beginObject().field("sequence", play.sequence).field("first", play.first);
    j.field("last", play.last).field("frames", play.frames);
    j.field("start_us", play.startMicros).field("end_us", play.endMicros);
    j.field("duration_us", play.endMicros - play.startMicros);
    j.field("key_waits", keyWaitsDuring(r, play)).endObject();
  }
  j.endArray();
  j.key("message");
  if (r.message) {
    j.beginObject().field("number", r.message->number).field("text", r.message->text);
    j.field("at_us", r.message->atMicros).endObject();
  } else {
    // Without a message the key is still written, with an empty object, so "message" is present in
    // every result.
    j.beginObject().endObject();
  }
  j.field("end", endName(r.end)).field("total_us", r.endMicros);
  if (r.end == DryRunResult::End::Repeats)
    j.key("repeats")
        .beginObject()
        .field("record", r.repeatRecord)
        .field("from_us", r.repeatFromMicros)
        .field("round_us", r.endMicros - r.repeatFromMicros)
        .endObject();
  j.endObject();
}

}  // namespace

int runShow(Arguments args, CommandStreams io) {
  std::optional<std::string> dir;
  bool json = false, ega = false, builtIn = false;
  uint32_t limitSeconds = kDefaultLimitSeconds;
  projector::cli::OptionTable table(kShowUsage);
  table.path("--dir", "DIR", dir, "the folder of the sequence files (default: the script's)")
      .flag("--built-in", builtIn, "the player's built-in script instead of a SCRIPT file")
      .flag("--json", json, "print the same as one JSON object")
      .number("--max-seconds", "N", limitSeconds, 1, 24 * 3600,
              "cut the run off after N seconds of virtual time (default 3600)")
      .flag("--ega", ega, "run on the EGA display kind (640 x 350)");
  int status = kExitOk;
  // When no words come back, readArguments has settled the exit status, which is passed on as it
  // is.
  const auto words = readArguments(table, "show", args, io, status);
  if (!words) return status;
  // Exactly one source is allowed. The comparison is true both when neither is given (true ==
  // true) and when a SCRIPT comes with --built-in (false == false).
  if (words->size() > 1 || words->empty() == !builtIn)
    return complain(io, kExitUsage, "show needs one SCRIPT or --built-in (seqtool show --help)");
  const std::string script = words->empty() ? "" : words->front();

  DryRunSetup setup;
  if (!builtIn) {
    std::string error;
    auto bytes = readWholeFile(script, error);
    if (!bytes) return complain(io, kExitFailure, error);
    // The walk and the sequence test both read the bytes, so they have to come before the move
    // into setup below.
    const ScriptWalk walk = walkScriptRecords(*bytes);
    if (!walk.clean) {
      if (looksLikeSequence(script, *bytes))
        return complain(io, kExitFailure,
                        script + " is a sequence file, not a show script (seqtool sheet " + script +
                            " OUT.png shows its frames)");
      return complain(io, kExitFailure,
                      script + " is not a show script whose records read: " + walk.fault);
    }
    setup.show.scriptBytes = std::move(*bytes);
  }
  // The error_code overloads report a failure without throwing; a folder that could not be worked
  // out is then caught by the is_directory test.
  std::error_code ec;
  // --dir wins, then the current folder for the built-in script, then the script's own. A bare
  // name such as "SHOW" has an empty parent path, so it is made absolute first.
  const std::filesystem::path folder =
      dir ? std::filesystem::path(*dir)
          : (builtIn ? std::filesystem::current_path(ec)
                     : std::filesystem::absolute(script, ec).parent_path());
  if (!std::filesystem::is_directory(folder, ec))
    return complain(io, kExitUsage, "show: the folder " + folder.string() + " does not exist");
  projector::DriveMap drives;
  // The folder stands as drive C, the only drive set here.
  drives.folders['C'] = folder;
  setup.files = projector::makeDosFileSystem(drives);
  setup.ega = ega;
  // The product needs 64 bits: the largest limit, 86400 s, is 86400000000 us.
  setup.limitMicros = uint64_t{limitSeconds} * kMicrosPerSecond;
  // setup is moved from here on; the printers use only result and the locals kept beside it.
  const DryRunResult result = dryRun(std::move(setup));
  const std::string what = builtIn ? "the built-in script" : script;
  if (json)
    printJson(what, folder, result, io.out);
  else
    printText(what, folder, result, limitSeconds, io.out);
  // A run cut off at the time limit also exits with success; only "end" or the total line tells it
  // apart.
  return kExitOk;
}

}  // namespace seqtool
