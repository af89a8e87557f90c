#include <charconv>
#include <ostream>

#include "command.h"

namespace seqtool {

namespace {

constexpr std::string_view kInfoHelp = R"(usage: seqtool info FILE [--json] [--after PREV ...]

Shows what a sequence file holds: its packing form, the header fields by name
(play range, frame count, tempo, offsets, work areas, screen size, dissolve
patterns, packing fields), the frame table (number, kind, the kind's fields)
and the image records (number, kind, width x height, mask, plane chunks).
A packed file is unpacked first, as the player would unpack it right after
starting. --json prints the same as one JSON object. --after PREV (repeat, in
load order) first decodes the LZSS files the player loads before FILE, for an
LZSS file that relies on the ring they leave.
)";

constexpr std::string_view kUnpackHelp = R"(usage: seqtool unpack IN OUT [IN OUT ...]

Unpacks each IN into the plain image OUT: the file is loaded into a zeroed
bank and expanded as the player does, and bytes 0 up to the larger of the
file's size and the end of what the expansion wrote are written. Several
pairs are unpacked in order through one LZSS ring, as the player loads files
one after another, so files that rely on an earlier file's ring come out right.
Damaged input stops with a message naming the stage and the offset (status 1).
)";

constexpr std::string_view kPackHelp =
    R"(usage: seqtool pack --method M [--passes N] [--after PREV ...] IN OUT

Packs the plain image IN into OUT and checks the result by unpacking it.
  --method M   lzss          the whole file as one LZSS stream
               lzw0|lzw1|lzw2  image records as LZW codes in words, 7-bit
                             or 6-bit byte packing
               dict          image records by dictionary substitution
               runs          frame table by run compaction
               pairs         runs with pair compaction on top
               bytes         image records by byte runs; combines with runs
                             or pairs: --method runs,bytes
  --passes N   substitution passes for dict (1 to 10, default 1)
  --after PREV for lzss: a file the player decodes before this one (repeat in
               load order). The stream may then refer to what those files
               left in the ring, and is right only when loaded after them.
)";

constexpr std::string_view kBuildHelp =
    R"(usage: seqtool build DESCRIPTION OUT.SEQ [--pack M [--passes N]]

Builds a sequence file from a description: one statement a line naming
pictures (PNG files beside the description), palettes, header settings and
frames (see the README, "Sequence descriptions"). An error names its line.
  --pack M     packs the result with a method of 'seqtool pack' and checks it
  --passes N   substitution passes for --pack dict
)";

constexpr std::string_view kScriptHelp = R"(usage: seqtool script compile SOURCE OUT.SHW
       seqtool script decompile FILE|--built-in

compile turns a show script written one command a line (see the README,
"Show scripts") into its record bytes; an error names its line. decompile
prints the records of a show-script file, or of the built-in script, in that
form, each with its record number; compiling the text gives the bytes back.
)";

constexpr Command kCommands[] = {
    {"info", "show the header, frame table and image records of a sequence file", kInfoHelp,
     runInfo},
    {"unpack", "unpack sequence files into plain images", kUnpackHelp, runUnpack},
    {"pack", "pack a plain image in one of the packed forms", kPackHelp, runPack},
    {"build", "build a sequence file from a description and PNG pictures", kBuildHelp, runBuild},
    {"script", "compile a show script from text, or decompile one", kScriptHelp, runScript},
};

}  // namespace

std::span<const Command> commandTable() {
  return kCommands;
}

int complain(CommandStreams io, int status, std::string_view text) {
  io.err << "seqtool: " << text << "\n";
  return status;
}

std::optional<uint32_t> parseCount(std::string_view text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace seqtool
