#pragma once
// Sequence descriptions: a readable text, one statement a line, that names pictures (PNG files),
// palettes, header settings and frames, and is turned into a plain sequence file. The grammar
// is documented in docs/descriptions.md.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace projector::authoring {

struct DescriptionError {
  int line = 0;  // 1-based; 0 when the error belongs to the whole description
  std::string message;
  std::string text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
  }
};

// Builds the sequence described by `text`; picture files are looked up relative to `baseDir`.
// `notes`, when given, receives what an author should know but that is no error (colours of a
// picture that the palette lacks).
std::variant<std::vector<uint8_t>, DescriptionError> buildSequenceFromDescription(
    std::string_view text, const std::filesystem::path& baseDir,
    std::vector<std::string>* notes = nullptr);

}  // namespace projector::authoring
