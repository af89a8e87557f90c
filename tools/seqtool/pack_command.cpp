#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "file_io.h"
#include "loaded_sequence.h"
#include "sequence/packing/image_packer.h"

namespace seqtool {

using projector::packing::PackMethod;

int runPack(Arguments args, CommandStreams io) {
  std::string methodText;
  std::string passesText;
  std::vector<std::string> after;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size()) return false;
      target = std::string(args[++i]);
      return true;
    };
    bool ok = true;
    if (a == "--method") {
      ok = value(methodText);
    } else if (a.starts_with("--method=")) {
      methodText = std::string(a.substr(9));
    } else if (a == "--passes") {
      ok = value(passesText);
    } else if (a.starts_with("--passes=")) {
      passesText = std::string(a.substr(9));
    } else if (a == "--after") {
      std::string prev;
      ok = value(prev);
      after.push_back(prev);
    } else if (a.starts_with("--")) {
      return complain(io, kExitUsage, "pack: unknown option " + std::string(a));
    } else {
      files.emplace_back(a);
    }
    if (!ok) return complain(io, kExitUsage, "pack: " + std::string(a) + " needs a value");
  }
  if (methodText.empty())
    return complain(io, kExitUsage, "pack needs --method (seqtool pack --help)");
  if (files.size() != 2)
    return complain(io, kExitUsage, "pack needs IN and OUT (seqtool pack --help)");
  std::string why;
  auto method = projector::packing::parsePackMethod(methodText, why);
  if (!method) return complain(io, kExitUsage, "pack: " + why);
  if (!passesText.empty()) {
    if (method->whole != PackMethod::Whole::Dictionary) {
      return complain(io, kExitUsage, "pack: --passes goes with --method dict");
    }
    const auto passes = parseCount(passesText);
    if (!passes)
      return complain(io, kExitUsage, "pack: --passes needs a number, not " + passesText);
    method->passes = *passes;
  }
  if (!after.empty() && method->whole != PackMethod::Whole::Lzss) {
    return complain(io, kExitUsage, "pack: --after goes with --method lzss");
  }

  // The ring as the player will hold it when it loads IN after the --after files.
  projector::LzWindow ring;
  for (const std::string& prev : after) {
    const auto loaded = loadSequence(prev, ring, why);
    if (!loaded) return complain(io, kExitFailure, why);
  }
  const auto plain = readWholeFile(files[0], why);
  if (!plain) return complain(io, kExitFailure, why);
  const auto packed =
      projector::packing::packImageChecked(*plain, *method, after.empty() ? nullptr : &ring);
  if (!packed.ok()) return complain(io, kExitFailure, files[0] + ": " + packed.error);
  for (const std::string& note : packed.notes) io.err << "seqtool: note: " << note << "\n";
  if (!writeWholeFile(files[1], packed.bytes, why)) return complain(io, kExitFailure, why);
  io.out << files[0] << ": " << plain->size() << " -> " << packed.bytes.size() << " bytes ("
         << methodText << ")\n";
  return kExitOk;
}

}  // namespace seqtool
