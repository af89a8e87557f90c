/*
 * Checks the data block built into the program: its leading name, CRC table, texts, script area
 * and the digest that covers them. Tests that need damaged data change a copy and pass it to the
 * same functions that read the real block. The script is checked by walking its variable-length
 * records into a list, whose codes, names and lengths are then compared one by one. Multi-byte
 * values are read low byte first throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/opcodes.h"
#include "startup/built_in_block.h"

namespace projector {
namespace {

using namespace built_in;

std::vector<uint8_t> blockCopy() {
  const auto block = builtInDataBlock();
  return {block.begin(), block.end()};
}

// The caller must keep at + 1 inside the bytes; nothing is checked here.
uint16_t wordAt(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

TEST(BuiltInBlock, StartsWithTheExecutableNameAndCarriesItsDigest) {
  const auto block = builtInDataBlock();
  ASSERT_EQ(block.size(), kBlockBytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 10), "TOLVAN.EXE");
  for (std::size_t i = 10; i < kExecutableNameBytes; ++i) EXPECT_EQ(block[i], 0);
  EXPECT_TRUE(builtInBlockIntact(block));
  EXPECT_EQ(computeBlockDigest(block), storedBlockDigest(block));
  EXPECT_GT(kDigestOffset, kBlockBytes - 8);  // near the end
  // The script area is 8,007 bytes long, so it ends exactly where the digest begins.
  EXPECT_EQ(kDigestOffset - kScriptOffset, 8007u);
}

TEST(BuiltInBlock, CrcTableIsTheReflectedArcTable) {
  const auto block = builtInDataBlock();
  // Entries of the CRC-16/ARC table, and the standard check value "123456789" -> 0xBB3D
  // computed with the block's own table.
  EXPECT_EQ(wordAt(block, kCrcTableOffset + 2 * 1), 0xC0C1);
  EXPECT_EQ(wordAt(block, kCrcTableOffset + 2 * 255), 0x4040);
  // This CRC starts from 0 and shifts right. The low byte of the running value, combined with the
  // next character, picks the table entry, and each entry takes two bytes.
  uint16_t crc = 0;
  for (char c : std::string("123456789"))
    crc = static_cast<uint16_t>(
        (crc >> 8) ^ wordAt(block, kCrcTableOffset + 2 * ((crc ^ static_cast<uint8_t>(c)) & 0xFF)));
  EXPECT_EQ(crc, 0xBB3D);
}

TEST(BuiltInBlock, AnyDamageIsFound) {
  // One offset in each of several regions, the digest and the trailer included; a single flipped
  // bit must be enough.
  for (std::size_t at : {std::size_t{3}, kCrcTableOffset + 7, kTextsOffset + 1, kScriptOffset + 100,
                         kScriptOffset + 5000, kDigestOffset, kTrailerOffset}) {
    std::vector<uint8_t> copy = blockCopy();
    copy[at] ^= 0x01;
    EXPECT_FALSE(builtInBlockIntact(copy)) << "byte " << at;
  }
  std::vector<uint8_t> shorter = blockCopy();
  shorter.pop_back();
  EXPECT_FALSE(builtInBlockIntact(shorter));
  // The digest bytes do not take part: the filler stands in for them.
  std::vector<uint8_t> copy = blockCopy();
  copy[kDigestOffset] = static_cast<uint8_t>(kDigestFiller & 0xFF);
  copy[kDigestOffset + 1] = static_cast<uint8_t>(kDigestFiller >> 8);
  // The digest can't cover its own bytes, as storing it would change the result. With the filler
  // already in place the outcome must be the same.
  EXPECT_EQ(computeBlockDigest(copy), storedBlockDigest(builtInDataBlock()));
}

TEST(BuiltInBlock, TextsComeFromTheBlock) {
  const auto block = builtInDataBlock();
  EXPECT_EQ(builtInText(block, Text::ExeCorrupted), "EXE file corrupted");
  EXPECT_EQ(builtInText(block, Text::NeedsHardDisk), "Demo must be run from a hard disk");
  EXPECT_EQ(builtInText(block, Text::PauseKeyDefault), "(default) pause key = disabled");
  // A directory entry that points outside the text area gives an empty text, not a read
  // outside the block.
  std::vector<uint8_t> copy = blockCopy();
  // Overwrites the first directory entry, the one that FrameTimingDefault is looked up through,
  // with 0xFFFF.
  copy[kTextDirectoryOffset] = 0xFF;
  copy[kTextDirectoryOffset + 1] = 0xFF;
  EXPECT_EQ(builtInText(copy, Text::FrameTimingDefault), "");
}

struct ScriptRecord {
  uint16_t length;
  uint8_t code;
  std::string name;  // of a LOAD
  uint16_t number;   // of a GOTO
};

// Splits the area into records. Each begins with a length word that counts the whole record,
// followed by its code. A LOAD then has a name length and the name, a GOTO a tag byte and a number
// word. On return, used is the offset just past the last record.
std::vector<ScriptRecord> walk(std::span<const uint8_t> area, std::size_t& used) {
  std::vector<ScriptRecord> records;
  std::size_t at = 0;
  for (;;) {
    const uint16_t length = wordAt(area, at);
    // A record needs at least its length word and code. This also stops at zero padding and
    // ensures that each pass moves forward.
    if (length < 3) break;
    ScriptRecord r{length, area[at + 2], {}, 0};
    if (r.code == opcode::kLoad)
      r.name.assign(reinterpret_cast<const char*>(&area[at + 4]), area[at + 3]);
    if (r.code == opcode::kGoto) r.number = wordAt(area, at + 4);
    records.push_back(r);
    at += length;
    if (r.code == opcode::kEndAlt) break;
  }
  used = at;
  return records;
}

TEST(BuiltInScript, RecordsLengthsNamesAndTheGoto) {
  const auto area = builtInScriptArea(builtInDataBlock());
  ASSERT_EQ(area.size(), 8007u);
  std::size_t used = 0;
  const std::vector<ScriptRecord> r = walk(area, used);
  // Must hold before the fixed indexes below, which go up to 115.
  ASSERT_EQ(r.size(), 116u);
  EXPECT_EQ(used, 876u);
  for (std::size_t i = used; i < area.size(); ++i) ASSERT_EQ(area[i], 0) << "padding at " << i;

  // n counts records from 1, so record n is r[n - 1].
  for (int n : {1, 2, 3, 4, 5, 6, 10}) EXPECT_EQ(r[n - 1].code, opcode::kNop) << n;
  EXPECT_EQ(r[6].code, opcode::kKeyOff);
  EXPECT_EQ(r[7].code, opcode::kExitKeyOn);
  EXPECT_EQ(r[8].code, opcode::kQuitOn);
  EXPECT_EQ(r[10].name, "CRED.SEQ");
  EXPECT_EQ(r[10].length, 12);
  EXPECT_EQ(r[12].name, "ZEP00.SEQ");
  EXPECT_EQ(r[12].length, 13);
  EXPECT_EQ(r[24].name, "ZEP10A.SEQ");
  EXPECT_EQ(r[24].length, 14);
  EXPECT_EQ(r[112].name, "ZEP66.SEQ");
  // 52 pairs of LOAD and PLAY. A LOAD is four bytes plus its name, so CRED.SEQ with eight
  // characters makes 12.
  for (int n = 11; n <= 113; n += 2) {
    EXPECT_EQ(r[n - 1].code, opcode::kLoad) << n;
    EXPECT_EQ(r[n - 1].length, 4 + r[n - 1].name.size()) << n;
    EXPECT_EQ(r[n].code, opcode::kPlay) << n + 1;
    EXPECT_EQ(r[n].length, 3) << n + 1;
  }
  EXPECT_EQ(r[114].code, opcode::kGoto);
  EXPECT_EQ(r[114].length, 6);
  // The records end at 876 and the last takes 3 bytes, so the six-byte GOTO starts at 867 and its
  // tag is at 870.
  EXPECT_EQ(area[873 - 6 + 3], 0);  // the GOTO's tag byte
  EXPECT_EQ(r[114].number, 10);
  EXPECT_EQ(r[115].code, 0xFF);
  EXPECT_EQ(r[115].length, 3);
}

}  // namespace
}  // namespace projector
