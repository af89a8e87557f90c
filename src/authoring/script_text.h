#pragma once
// Show scripts as readable text, one command a line, to and from their record bytes. The
// grammar is documented in docs/scripts.md.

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

// What the player will refuse or skip in a script that compiles: each names its line.
using ScriptWarning = ScriptTextError;

// `warnings`, when given, receives what the player would refuse or pass over: a first record
// that is not a NOP (a script started by --script or as the first show runs from record 2),
// file names the player cannot open as written (over 8.3, lower case, an extension that loads
// nothing), variables that do not exist or that LET may not change, labels no jump names,
// jumps to no record, keys ENABLE refuses, range labels over 7 characters, and a script that
// does not end with END. Nothing is added to the records for any of them.
std::variant<std::vector<uint8_t>, ScriptTextError> compileScript(
    std::string_view text, std::vector<ScriptWarning>* warnings = nullptr);

// A script that begins right, for an author to start from; it compiles without warnings.
std::string newScriptText();

// One line per record, each with its record number as a comment; a record that is the target
// of a jump gets a label of its number (L12:), which the jumps name. A record that no command
// describes (an unknown opcode, arguments that do not add up) is written as RECORD with its
// bytes, so that compiling the text gives the same bytes back. Decoding stops at the end of
// the bytes or at a record whose length word does not fit, which is noted in a comment.
std::string decompileScript(std::span<const uint8_t> bytes);

}  // namespace projector::authoring
