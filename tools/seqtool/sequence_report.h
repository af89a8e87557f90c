#pragma once
// What `info` shows of a loaded sequence, gathered once and printed as text or JSON.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "loaded_sequence.h"

namespace seqtool {

// A named number, or a named text when `text` is set.
struct NamedValue {
  std::string name;
  int64_t number = 0;
  std::string text;
  bool isText = false;
  bool isOffset = false;  // shown in hex as well in the text form
};

struct FrameReport {
  uint32_t number = 0;
  uint32_t offset = 0;
  uint8_t kind = 0;
  std::string kindName;
  std::vector<NamedValue> fields;
};

struct ImageReport {
  uint32_t number = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  uint8_t kind = 0;
  std::string kindName;
  uint32_t widthBytes = 0;
  uint32_t height = 0;
  uint32_t maskIndex = 0;
  uint32_t planeSize = 0;
  std::vector<uint32_t> chunkLengths;
};

struct SequenceReport {
  std::string path;
  uint32_t fileSize = 0;
  uint32_t unpackedSize = 0;
  std::string packing;
  std::vector<NamedValue> packingFields;  // as the file stores them, before unpacking
  std::vector<NamedValue> header;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> dissolvePatterns;
  std::vector<FrameReport> frames;
  std::vector<ImageReport> images;
  std::vector<std::string> warnings;  // where the tables run past the loaded bytes
};

SequenceReport makeSequenceReport(const std::string& path, const LoadedSequence& loaded);

void printText(const SequenceReport& report, std::ostream& out);
void printJson(const SequenceReport& report, std::ostream& out);

}  // namespace seqtool
