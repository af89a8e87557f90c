#pragma once
// Which kind of file a command was given: a sequence file or a show script, by its name and its
// bytes, so that each command can say when it was given the other kind.

#include <cstdint>
#include <span>
#include <string>

namespace seqtool {

// A walk of a show script's records by their length words.
struct ScriptWalk {
  bool clean = false;  // every record fits, and the bytes end with the records or after an END
  std::size_t records = 0;
  std::string fault;  // where the walk stopped, when it is not clean
};

ScriptWalk walkScriptRecords(std::span<const uint8_t> bytes);

// The name's extension begins with SH (any case): the player loads it as a show script.
bool hasScriptExtension(const std::string& path);
// The bytes begin with the magic of a sequence file (every form but LZSS has it), or the name's
// extension begins with S but not SH, as the player takes such names for sequences.
bool looksLikeSequence(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace seqtool
