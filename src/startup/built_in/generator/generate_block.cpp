// Writes the built-in data block as a C++ source file: the executable-name field, the CRC
// table, the texts, the built-in show script with its padding, and the CRC-16/ARC digest of
// the whole block. Run by the build; the engine checks the digest at every start.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "script/opcodes.h"
#include "startup/built_in/block_layout.h"

namespace {

using namespace projector;
using namespace projector::built_in;

using Block = std::vector<uint8_t>;

// In the order of built_in::Text.
constexpr std::array<std::string_view, kTextCount> kTexts = {
    "(default) frame timing = normal",
    "<<< requested >>> frame timing = adjusted",
    "(default) interruptible pauses = yes",
    "<<< requested >>> interruptible pauses = no",
    "<<< requested >>> pause timing = adjusted",
    "(default) pause timing = normal",
    "<<< requested >>> one time execution = yes",
    "(default) one time execution = no",
    "(default) keyboard = enabled",
    "<<< requested >>> keyboard = disabled",
    "(default) run from floppy = enabled",
    "<<< requested >>> run from floppy = disabled",
    "<<< requested >>> display sequence = enabled",
    "(default) display sequence = disabled",
    "(default) accelerator = enabled",
    "<<< requested >>> accelerator = disabled",
    "<<< requested >>> pause key = enabled",
    "(default) pause key = disabled",
    "EXE file corrupted",
    "Demo requires DOS 2.0 or higher",
    "Demo requires VGA graphics",
    "Demo requires VGA or EGA graphics",
    "Insufficient memory of EGA card",
    "Demo must be run from a hard disk",
};

constexpr std::array<std::string_view, 51> kShowFiles = {
    "ZEP00.SEQ",  "ZEP02.SEQ", "ZEP04.SEQ", "ZEP08.SEQ", "ZEP09.SEQ",  "ZEP10.SEQ",  "ZEP10A.SEQ",
    "ZEP10B.SEQ", "ZEP11.SEQ", "ZEP12.SEQ", "ZEP13.SEQ", "ZEP13B.SEQ", "ZEP14.SEQ",  "ZEP15.SEQ",
    "ZEP16.SEQ",  "ZEP18.SEQ", "ZEP20.SEQ", "ZEP22.SEQ", "ZEP23.SEQ",  "ZEP24.SEQ",  "ZEP27.SEQ",
    "ZEP29.SEQ",  "ZEP30.SEQ", "ZEP32.SEQ", "ZEP33.SEQ", "ZEP35.SEQ",  "ZEP36.SEQ",  "ZEP37.SEQ",
    "ZEP38.SEQ",  "ZEP39.SEQ", "ZEP40.SEQ", "ZEP41.SEQ", "ZEP42A.SEQ", "ZEP42B.SEQ", "ZEP44.SEQ",
    "ZEP45.SEQ",  "ZEP47.SEQ", "ZEP49.SEQ", "ZEP50.SEQ", "ZEP53.SEQ",  "ZEP55.SEQ",  "ZEP58.SEQ",
    "ZEP58B.SEQ", "ZEP59.SEQ", "ZEP60.SEQ", "ZEP61.SEQ", "ZEP62.SEQ",  "ZEP63.SEQ",  "ZEP64.SEQ",
    "ZEP65.SEQ",  "ZEP66.SEQ",
};

constexpr uint16_t kLoopStartRecord = 10;

void putWord(Block& block, std::size_t at, uint16_t value) {
  block[at] = static_cast<uint8_t>(value & 0xFF);
  block[at + 1] = static_cast<uint8_t>(value >> 8);
}

struct ScriptWriter {
  std::vector<uint8_t> bytes;
  int records = 0;
  void record(uint8_t code, const std::vector<uint8_t>& args = {}) {
    const std::size_t length = 3 + args.size();
    bytes.push_back(static_cast<uint8_t>(length & 0xFF));
    bytes.push_back(static_cast<uint8_t>(length >> 8));
    bytes.push_back(code);
    bytes.insert(bytes.end(), args.begin(), args.end());
    ++records;
  }
  void load(std::string_view name) {
    std::vector<uint8_t> args{static_cast<uint8_t>(name.size())};
    args.insert(args.end(), name.begin(), name.end());
    record(opcode::kLoad, args);
  }
};

std::vector<uint8_t> builtInScript() {
  ScriptWriter s;
  for (int i = 0; i < 6; ++i) s.record(opcode::kNop);
  s.record(opcode::kKeyOff);
  s.record(opcode::kExitKeyOn);
  s.record(opcode::kQuitOn);
  s.record(opcode::kNop);
  s.load("CRED.SEQ");
  s.record(opcode::kPlay);
  for (std::string_view name : kShowFiles) {
    s.load(name);
    s.record(opcode::kPlay);
  }
  s.record(opcode::kGoto, {0, static_cast<uint8_t>(kLoopStartRecord & 0xFF),
                           static_cast<uint8_t>(kLoopStartRecord >> 8)});
  s.record(opcode::kEndAlt);
  if (s.records != kBuiltInScriptRecords || s.bytes.size() != kBuiltInScriptLength) {
    std::fprintf(stderr, "built-in script has %d records in %zu bytes\n", s.records,
                 s.bytes.size());
    return {};
  }
  return s.bytes;
}

std::array<uint16_t, kCrcTableEntries> crcTable() {
  std::array<uint16_t, kCrcTableEntries> table{};
  for (uint32_t n = 0; n < kCrcTableEntries; ++n) {
    uint16_t c = static_cast<uint16_t>(n);
    for (int bit = 0; bit < 8; ++bit)
      c = static_cast<uint16_t>((c & 1) ? (c >> 1) ^ kCrcPolynomialReflected : c >> 1);
    table[n] = c;
  }
  return table;
}

uint16_t crc16Arc(const Block& block, const std::array<uint16_t, kCrcTableEntries>& table) {
  uint16_t crc = 0;
  for (uint8_t b : block) crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ b) & 0xFF]);
  return crc;
}

bool buildBlock(Block& block) {
  block.assign(kBlockBytes, 0);
  std::memcpy(block.data() + kExecutableNameOffset, kExecutableName, sizeof kExecutableName - 1);

  const auto table = crcTable();
  for (std::size_t n = 0; n < kCrcTableEntries; ++n)
    putWord(block, kCrcTableOffset + 2 * n, table[n]);

  std::size_t at = kTextsOffset;
  for (std::size_t t = 0; t < kTextCount; ++t) {
    const std::string_view text = kTexts[t];
    if (at + text.size() + 1 > kTextsOffset + kTextsBytes) {
      std::fprintf(stderr, "the texts do not fit their %zu bytes\n", kTextsBytes);
      return false;
    }
    putWord(block, kTextDirectoryOffset + 2 * t, static_cast<uint16_t>(at));
    std::memcpy(block.data() + at, text.data(), text.size());
    at += text.size() + 1;
  }

  const std::vector<uint8_t> script = builtInScript();
  if (script.empty()) return false;
  std::memcpy(block.data() + kScriptOffset, script.data(), script.size());

  putWord(block, kTrailerOffset, kLayoutVersion);
  putWord(block, kDigestOffset, kDigestFiller);
  putWord(block, kDigestOffset, crc16Arc(block, table));
  return true;
}

bool writeSource(const Block& block, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fprintf(out,
               "// Generated at build time by generate_block; do not edit.\n"
               "#include <array>\n#include <cstdint>\n#include <span>\n\n"
               "#include \"startup/built_in/block_layout.h\"\n\n"
               "namespace projector {\nnamespace {\n"
               "alignas(2) constexpr std::array<uint8_t, built_in::kBlockBytes> kBlock = {\n");
  for (std::size_t i = 0; i < block.size(); ++i)
    std::fprintf(out, "0x%02X,%s", block[i], (i % 16 == 15) ? "\n" : "");
  std::fprintf(out,
               "\n};\n}  // namespace\n\n"
               "std::span<const uint8_t> builtInDataBlock() { return kBlock; }\n\n"
               "}  // namespace projector\n");
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_block OUTPUT.cpp\n");
    return 2;
  }
  Block block;
  if (!buildBlock(block)) return 1;
  if (!writeSource(block, argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
