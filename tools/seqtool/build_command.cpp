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

int runBuild(Arguments args, CommandStreams io) {
  std::vector<std::string> files;
  std::string methodText;
  std::optional<uint32_t> passes;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if ((a == "--pack" || a == "--passes") && i + 1 >= args.size())
      return complain(io, kExitUsage, "build: " + std::string(a) + " needs a value");
    if (a == "--pack") {
      methodText = std::string(args[++i]);
    } else if (a == "--passes") {
      const std::string_view value = args[++i];
      passes = parseCount(value);
      if (!passes)
        return complain(io, kExitUsage,
                        "build: --passes needs a number, not " + std::string(value));
    } else if (a.starts_with("--")) {
      return complain(io, kExitUsage, "build: unknown option " + std::string(a));
    } else {
      files.emplace_back(a);
    }
  }
  if (files.size() != 2)
    return complain(io, kExitUsage, "build needs DESCRIPTION and OUT (seqtool build --help)");
  std::optional<projector::packing::PackMethod> method;
  if (!methodText.empty()) {
    std::string why;
    method = projector::packing::parsePackMethod(methodText, why);
    if (!method) return complain(io, kExitUsage, "build: " + why);
    if (passes) method->passes = *passes;
  } else if (passes) {
    return complain(io, kExitUsage, "build: --passes goes with --pack dict");
  }

  std::string error;
  const auto description = readWholeFile(files[0], error);
  if (!description) return complain(io, kExitFailure, "build: " + error);
  const std::string text(description->begin(), description->end());
  auto built = projector::authoring::buildSequenceFromDescription(
      text, std::filesystem::path(files[0]).parent_path());
  if (const auto* e = std::get_if<projector::authoring::DescriptionError>(&built))
    return complain(io, kExitFailure, files[0] + ": " + e->text());
  std::vector<uint8_t> bytes = std::get<std::vector<uint8_t>>(std::move(built));

  if (method) {
    projector::packing::PackOutcome packed = projector::packing::packImageChecked(bytes, *method);
    if (!packed.ok()) return complain(io, kExitFailure, "build: " + packed.error);
    for (const std::string& note : packed.notes) io.err << "seqtool: build: " << note << "\n";
    bytes = std::move(packed.bytes);
  }
  if (!writeWholeFile(files[1], bytes, error)) return complain(io, kExitFailure, "build: " + error);
  return kExitOk;
}

}  // namespace seqtool
