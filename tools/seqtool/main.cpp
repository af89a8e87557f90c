// seqtool: inspects, unpacks, packs and authors sequence files and show scripts.

#include <iostream>
#include <string_view>
#include <vector>

#include "command.h"

namespace {

void printUsage(std::ostream& out) {
  out << "usage: seqtool COMMAND [ARGS]   (seqtool COMMAND --help for its options)\n\ncommands:\n";
  for (const seqtool::Command& c : seqtool::commandTable()) {
    out << "  " << c.name << std::string(10 - std::min<size_t>(c.name.size(), 9), ' ') << c.summary
        << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    printUsage(std::cerr);
    return seqtool::kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printUsage(std::cout);
    return seqtool::kExitOk;
  }
  for (const seqtool::Command& c : seqtool::commandTable()) {
    if (c.name != args[0]) continue;
    const seqtool::Arguments rest = seqtool::Arguments(args).subspan(1);
    for (const std::string_view a : rest) {
      if (a == "--help" || a == "-h") {
        std::cout << c.help;
        return seqtool::kExitOk;
      }
    }
    try {
      return c.run(rest, seqtool::CommandStreams{std::cout, std::cerr});
    } catch (const std::exception& e) {
      std::cerr << "seqtool: " << c.name << ": " << e.what() << "\n";
      return seqtool::kExitFailure;
    }
  }
  std::cerr << "seqtool: unknown command '" << args[0] << "'\n";
  printUsage(std::cerr);
  return seqtool::kExitUsage;
}
