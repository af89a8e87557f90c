/*
 * Expands sequence files to plain images, one IN OUT pair at a time. Each turn of the loop loads
 * through loadSequence, which gets the same ring every time, and writes the front part of the
 * bank. The order of the pairs therefore matters to the result, and the first failure ends the
 * run.
 */
#include <ostream>
#include <string>

#include "command.h"
#include "file_io.h"
#include "loaded_sequence.h"

namespace seqtool {

namespace {

constexpr char kUnpackUsage[] = R"(usage: seqtool unpack IN OUT [IN OUT ...]

Unpacks each IN into the plain image OUT: the file is loaded into a zeroed
bank and expanded as the player does, and bytes 0 up to the larger of the
file's size and the end of what the expansion wrote are written. Several
pairs are unpacked in order through one LZSS ring, as the player loads files
one after another, so files that rely on an earlier file's ring come out right.
Damaged input stops with a message naming the stage and the offset (status 1).

)";

}  // namespace

int runUnpack(Arguments args, CommandStreams io) {
  const projector::cli::OptionTable table(kUnpackUsage);
  int status = kExitOk;
  const auto files = readArguments(table, "unpack", args, io, status);
  if (!files) return status;
  // An odd count such as IN OUT IN is refused here, before any file is read or written.
  if (files->empty() || files->size() % 2 != 0) {
    return complain(io, kExitUsage, "unpack needs pairs of IN OUT (seqtool unpack --help)");
  }
  // One ring for all files, as the player keeps it for the whole run.
  projector::LzWindow window;
  for (size_t i = 0; i < files->size(); i += 2) {
    const std::string& in = (*files)[i];
    const std::string& out = (*files)[i + 1];
    std::string error;
    const auto loaded = loadSequence(in, window, error);
    // Stopping here leaves the OUT files of earlier pairs on disk.
    if (!loaded) return complain(io, kExitFailure, error);
    // Only the part up to unpackedEnd is written, not the whole bank. loaded stays alive until the
    // end of this turn, so the bank outlasts the write.
    const auto bytes = loaded->bank->bytes().first(loaded->unpackedEnd());
    if (!writeWholeFile(out, bytes, error)) return complain(io, kExitFailure, error);
  }
  return kExitOk;
}

}  // namespace seqtool
