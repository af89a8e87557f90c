/*
 * Parses the options into a PackMethod, refuses combinations that do not fit it, and has
 * packImageChecked turn the plain image into packed bytes. For LZSS, the files given with --after
 * are loaded first through one shared ring, so that packing starts from the state those loads
 * leave. OUT is written last, so a run that stops at an earlier step leaves it untouched.
 */
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "file_io.h"
#include "loaded_sequence.h"
#include "sequence/packing/image_packer.h"

namespace seqtool {

using projector::packing::PackMethod;

namespace {

constexpr char kPackUsage[] =
    R"(usage: seqtool pack --method M [--passes N] [--after PREV ...] IN OUT

Packs the plain image IN into OUT and checks the result by unpacking it.

)";

}  // namespace

int runPack(Arguments args, CommandStreams io) {
  std::string methodText;
  // Optional, so that a --passes left out differs from one given. A given one is checked against
  // the method and then replaces the count already in it.
  std::optional<uint32_t> passes;
  std::vector<std::string> after;
  projector::cli::OptionTable table(kPackUsage);
  table
      .text("--method", "M", methodText,
            "lzss            the whole file as one LZSS stream\n"
            "lzw0|lzw1|lzw2  image records as LZW codes in words, 7-bit\n"
            "                or 6-bit byte packing\n"
            "dict            image records by dictionary substitution\n"
            "runs            frame table by run compaction\n"
            "pairs           runs with pair compaction on top\n"
            "bytes           image records by byte runs; combines with runs\n"
            "                or pairs: --method runs,bytes")
      .number("--passes", "N", passes, "substitution passes for dict (1 to 10, default 1)")
      .paths("--after", "PREV", after,
             "for lzss: a file the player decodes before this one, in load order.\n"
             "The stream may then refer to what those files left in the ring,\n"
             "and is right only when loaded after them");
  int status = kExitOk;
  // An empty result ends the command at once, with the exit status readArguments left in `status`.
  const auto files = readArguments(table, "pack", args, io, status);
  if (!files) return status;
  if (methodText.empty())
    return complain(io, kExitUsage, "pack needs --method (seqtool pack --help)");
  if (files->size() != 2)
    return complain(io, kExitUsage, "pack needs IN and OUT (seqtool pack --help)");
  const std::string& in = (*files)[0];
  const std::string& out = (*files)[1];
  std::string why;
  auto method = projector::packing::parsePackMethod(methodText, why);
  if (!method) return complain(io, kExitUsage, "pack: " + why);
  if (passes) {
    if (method->whole != PackMethod::Whole::Dictionary) {
      return complain(io, kExitUsage, "pack: --passes goes with --method dict");
    }
    method->passes = *passes;
  }
  if (!after.empty() && method->whole != PackMethod::Whole::Lzss) {
    return complain(io, kExitUsage, "pack: --after goes with --method lzss");
  }

  // The ring as the player will hold it when it loads IN after the --after files.
  projector::LzWindow ring;
  // One ring goes through the loads in command-line order, so each file is decoded on top of what
  // the ones before it left. Another order can leave a different ring, and the stream would then
  // refer to the wrong bytes. The loaded sequences themselves are dropped; the ring is what
  // counts.
  for (const std::string& prev : after) {
    const auto loaded = loadSequence(prev, ring, why);
    if (!loaded) return complain(io, kExitFailure, why);
  }
  const auto plain = readWholeFile(in, why);
  if (!plain) return complain(io, kExitFailure, why);
  // Without --after the packer gets null instead of a pointer to the unused ring, which tells it
  // that no earlier file is assumed.
  const auto packed =
      projector::packing::packImageChecked(*plain, *method, after.empty() ? nullptr : &ring);
  if (!packed.ok()) return complain(io, kExitFailure, in + ": " + packed.error);
  for (const std::string& text : packed.notes) note(io, "note: " + text);
  if (!writeWholeFile(out, packed.bytes, why)) return complain(io, kExitFailure, why);
  io.out << in << ": " << plain->size() << " -> " << packed.bytes.size() << " bytes (" << methodText
         << ")\n";
  return kExitOk;
}

}  // namespace seqtool
