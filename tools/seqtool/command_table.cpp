/*
 * Holds the list of commands that the main program searches and prints as help, and the helpers
 * the commands share for messages and arguments. Messages go through note, which adds the
 * program's name and escapes the text.
 */
#include <algorithm>
#include <ostream>

#include "command.h"
#include "platform/common/printable_text.h"

namespace seqtool {

namespace {

constexpr Command kCommands[] = {
    {"info", "show the header, frame table and image records of a sequence file", runInfo},
    {"unpack", "unpack sequence files into plain images", runUnpack},
    {"pack", "pack a plain image in one of the packed forms", runPack},
    {"build", "build a sequence file from a description and PNG pictures", runBuild},
    {"script", "compile a show script from text, decompile one, or start one", runScript},
    {"sheet", "every frame of a sequence as a contact sheet (PNG)", runSheet},
    {"show", "what a show script does: its plays, messages and length", runShow},
    {"palette", "the start palettes or a sequence's palette records as swatches", runPalette},
};

}  // namespace

std::span<const Command> commandTable() {
  return kCommands;
}

int complain(CommandStreams io, int status, std::string_view text) {
  note(io, text);
  return status;
}

void note(CommandStreams io, std::string_view text) {
  // Only the text is escaped; the line end is added afterwards so that it stays a real one.
  io.err << "seqtool: " << projector::printableText(text) << "\n";
}

std::optional<std::vector<std::string>> readArguments(const projector::cli::OptionTable& table,
                                                      std::string_view command, Arguments args,
                                                      CommandStreams io, int& status) {
  // The table parses owned strings, so the views are copied first.
  const std::vector<std::string> words(args.begin(), args.end());
  std::string error;
  const auto parsed = table.parse(words, error);
  if (!parsed) {
    status = complain(io, kExitUsage, std::string(command) + ": " + error);
    return std::nullopt;
  }
  // Looked for among the plain words at any position, so `build a -h` prints the help too.
  if (parsed->help || std::ranges::find(parsed->words, "-h") != parsed->words.end()) {
    io.out << table.helpText();
    status = kExitOk;
    return std::nullopt;
  }
  // `status` is left alone on success; callers set it beforehand and read it only when nothing
  // comes back.
  return parsed->words;
}

}  // namespace seqtool
