// seqtool: inspects, unpacks, packs and authors sequence files and show scripts.

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "command.h"
#include "platform/common/output_file.h"
#include "platform/common/printable_text.h"

namespace {

std::string usage() {
  std::string text =
      "usage: seqtool [--help|--version] COMMAND [ARGS]   (seqtool COMMAND --help for its "
      "options)\n\ncommands:\n";
  for (const seqtool::Command& c : seqtool::commandTable()) {
    // Pads names to a column of 10: `info` gets 10 - 4 = 6 blanks. The cap at 9 leaves at least
    // one blank after a longer name and keeps the subtraction from wrapping below zero.
    text += "  " + std::string(c.name) + std::string(10 - std::min<size_t>(c.name.size(), 9), ' ') +
            std::string(c.summary) + "\n";
  }
  return text + "\n";
}

// Declared ahead because main calls it before its definition.
int run(const std::vector<std::string>& args);

}  // namespace

// Every way out of seqtool is a message and a status: an exception outside any command (the
// option table's own, memory) included.
int main(int argc, char** argv) {
  // Ctrl-C while a file is written leaves neither a part of it nor its temporary file.
  projector::removeTemporariesOnStopSignals();
  // Catches what run lets through, such as a failure while the option table or the help text is
  // built; a command's own exceptions are caught inside run, where its name is known.
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "seqtool: internal error: " << projector::printableText(e.what()) << "\n";
  } catch (...) {
    std::cerr << "seqtool: internal error\n";
  }
  return seqtool::kExitFailure;
}

namespace {

int run(const std::vector<std::string>& args) {
  projector::cli::OptionTable table(usage());
  // Options are taken only before the first word, so in `seqtool info --json x` the --json is left
  // for the command's own table.
  table.withVersion().optionsBeforeFirstWord();
  // No arguments count as wrong use: the help goes to the error stream with status 2, while a
  // requested help goes to standard output with status 0.
  if (args.empty()) {
    std::cerr << table.helpText();
    return seqtool::kExitUsage;
  }
  std::string error;
  const auto parsed = table.parse(args, error);
  if (!parsed) {
    std::cerr << "seqtool: " << projector::printableText(error) << "\n";
    return seqtool::kExitUsage;
  }
  const std::vector<std::string>& words = parsed->words;
  // Only the first word is compared here, so a -h after a command name reaches that command.
  if (parsed->help || (!words.empty() && (words[0] == "help" || words[0] == "-h"))) {
    std::cout << table.helpText();
    return seqtool::kExitOk;
  }
  if (parsed->version) {
    std::cout << projector::cli::versionLine("seqtool") << "\n";
    return seqtool::kExitOk;
  }
  for (const seqtool::Command& c : seqtool::commandTable()) {
    // The words can be empty although there were arguments; no command matches then, and the end
    // of the function reports an unknown command with an empty name.
    if (words.empty() || c.name != words[0]) continue;
    // These views point into the strings of `parsed`, which outlives the call, so a command may
    // use them until it returns.
    const std::vector<std::string_view> rest(words.begin() + 1, words.end());
    try {
      // Whatever the command returns becomes the exit status unchanged.
      return c.run(rest, seqtool::CommandStreams{std::cout, std::cerr});
    } catch (const std::bad_alloc&) {
      std::cerr << "seqtool: " << c.name << ": out of memory\n";
      return seqtool::kExitFailure;
    } catch (const std::exception& e) {
      std::cerr << "seqtool: " << c.name << ": " << projector::printableText(e.what()) << "\n";
      return seqtool::kExitFailure;
    } catch (...) {
      std::cerr << "seqtool: " << c.name << ": internal error\n";
      return seqtool::kExitFailure;
    }
  }
  // Reached only when no name matched, since each path through a matching command returns.
  std::cerr << "seqtool: unknown command '"
            << projector::printableText(words.empty() ? "" : words[0]) << "'\n"
            << table.helpText();
  return seqtool::kExitUsage;
}

}  // namespace
