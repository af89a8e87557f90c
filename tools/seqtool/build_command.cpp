/*
 * Turns a description file into a sequence file on disk, packing the result on the way if asked.
 * The options and the packing method are checked first, so wrong use is told before any file is
 * read. The description is then read, built into bytes in memory, optionally packed, and written
 * as the very last step, so a failure in an earlier step leaves the output path untouched.
 */
#include <filesystem>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "authoring/description.h"
#include "command.h"
#include "file_io.h"
#include "sequence/packing/image_packer.h"

namespace seqtool {

namespace {

constexpr char kBuildUsage[] = R"(usage: seqtool build DESCRIPTION OUT.SEQ [--pack M [--passes N]]

Builds a sequence file from a description: one statement a line naming
pictures (PNG files beside the description), palettes, header settings and
frames (docs/descriptions.md). An error names its line; a note tells of
colours a picture has that its palette lacks.

)";

}  // namespace

int runBuild(Arguments args, CommandStreams io) {
  std::string methodText;
  // Empty means the option was not given, which a plain number could not tell apart from a given
  // 0.
  std::optional<uint32_t> passes;
  projector::cli::OptionTable table(kBuildUsage);
  table
      .text("--pack", "M", methodText,
            "packs the result with a method of 'seqtool pack' and checks it")
      .number("--passes", "N", passes, "substitution passes for --pack dict");
  int status = kExitOk;
  const auto files = readArguments(table, "build", args, io, status);
  if (!files) return status;
  if (files->size() != 2)
    return complain(io, kExitUsage, "build needs DESCRIPTION and OUT (seqtool build --help)");
  const std::string& descriptionFile = (*files)[0];
  std::optional<projector::packing::PackMethod> method;
  if (!methodText.empty()) {
    std::string why;
    method = projector::packing::parsePackMethod(methodText, why);
    if (!method) return complain(io, kExitUsage, "build: " + why);
    if (passes) method->passes = *passes;
  } else if (passes) {
    // Refused rather than ignored, since without a method there is nothing the number could apply
    // to.
    return complain(io, kExitUsage, "build: --passes goes with --pack dict");
  }

  std::string error;
  const auto description = readWholeFile(descriptionFile, error);
  if (!description) return complain(io, kExitFailure, "build: " + error);
  const std::string text(description->begin(), description->end());
  std::vector<std::string> notes;
  // Picture names are resolved against the description's own folder, not the working directory:
  // for `art/show.txt` that is `art`, for a bare `show.txt` an empty path.
  auto built = projector::authoring::buildSequenceFromDescription(
      text, std::filesystem::path(descriptionFile).parent_path(), &notes);
  // The result holds either an error or the bytes, so the error must be ruled out first; the
  // std::get below would throw on it.
  if (const auto* e = std::get_if<projector::authoring::DescriptionError>(&built))
    return complain(io, kExitFailure, descriptionFile + ": " + e->text());
  std::vector<uint8_t> bytes = std::get<std::vector<uint8_t>>(std::move(built));
  for (const std::string& buildNote : notes) note(io, "build: note: " + buildNote);

  if (method) {
    projector::packing::PackOutcome packed = projector::packing::packImageChecked(bytes, *method);
    // Returning here also skips the write, so an image that failed to pack is not saved in its
    // unpacked form instead.
    if (!packed.ok()) return complain(io, kExitFailure, "build: " + packed.error);
    for (const std::string& packNote : packed.notes) note(io, "build: " + packNote);
    bytes = std::move(packed.bytes);
  }
  if (!writeWholeFile((*files)[1], bytes, error))
    return complain(io, kExitFailure, "build: " + error);
  return kExitOk;
}

}  // namespace seqtool
