/*
 * Tells show scripts and sequence files apart by extension, by leading bytes and by walking a
 * script's records from one length word to the next.
 */
#include "file_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "script/opcodes.h"
#include "script/record_args.h"

namespace seqtool {
namespace {

std::string upperExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

// The fault text below spells this number out, so change both together.
constexpr std::size_t kScriptAreaBytes = 8007;

}  // namespace

ScriptWalk walkScriptRecords(std::span<const uint8_t> bytes) {
  using projector::script_record::kHeaderBytes;
  using projector::script_record::kOpcodeOffset;
  ScriptWalk walk;
  if (bytes.size() > kScriptAreaBytes) {
    walk.fault = std::to_string(bytes.size()) + " bytes, more than the script area's 8,007";
    return walk;
  }
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    if (offset + kHeaderBytes > bytes.size()) {
      walk.fault =
          "the bytes end inside the length word of record " + std::to_string(walk.records + 1);
      return walk;
    }
    // Low byte first, and the length counts the header too: bytes 0A 01 give 10 + 256 = 266.
    const std::size_t length = bytes[offset] | (bytes[offset + 1] << 8);
    // The lower bound also rejects a length of 0, which would keep the loop at the same offset for
    // ever.
    if (length < kHeaderBytes || offset + length > bytes.size()) {
      walk.fault = "record " + std::to_string(walk.records + 1) + " at offset " +
                   std::to_string(offset) + " has a length of " + std::to_string(length) +
                   ", which does not fit";
      return walk;
    }
    ++walk.records;
    const bool end = projector::isEndOpcode(bytes[offset + kOpcodeOffset]);
    offset += length;
    // An END followed only by zero bytes finishes the walk, since that padding would otherwise
    // read as records of length 0. After an END with other bytes behind it the walk goes on.
    if (end && std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(),
                           [](uint8_t b) { return b == 0; }))
      break;
  }
  walk.clean = walk.records > 0;
  if (!walk.clean) walk.fault = "it has no records";
  return walk;
}

bool hasScriptExtension(const std::string& path) {
  return upperExtension(path).starts_with(".SH");
}

bool looksLikeSequence(const std::string& path, std::span<const uint8_t> bytes) {
  // The magic outranks the name, so a file that begins with it counts as a sequence even when it
  // is called `X.SH1`.
  if (bytes.size() >= 3 && bytes[0] == 'S' && bytes[1] == 'E' && bytes[2] == 'Q') return true;
  const std::string ext = upperExtension(path);
  return ext.starts_with(".S") && !ext.starts_with(".SH");
}

}  // namespace seqtool
