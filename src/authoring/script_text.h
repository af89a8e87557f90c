#pragma once
// Show scripts as readable text, one command a line, to and from their record bytes. The
// grammar is documented in docs/authoring.md ("Show scripts").

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace projector::authoring {

struct ScriptTextError {
  int line = 0;
  std::string message;
  std::string text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
  }
};

std::variant<std::vector<uint8_t>, ScriptTextError> compileScript(std::string_view text);

// One line per record, each with its record number as a comment; a record that no command
// describes (an unknown opcode, arguments that do not add up) is written as RECORD with its
// bytes, so that compiling the text gives the same bytes back. Decoding stops at the end of
// the bytes or at a record whose length word does not fit, which is noted in a comment.
std::string decompileScript(std::span<const uint8_t> bytes);

}  // namespace projector::authoring
