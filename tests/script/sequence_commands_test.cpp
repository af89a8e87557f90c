/*
 * Runs the commands that load, preload, swap, restore, chain and range sequences against small
 * files built in memory. sequenceFile makes the bytes, the projector's file table serves them
 * under a drive name, and run packs a text as a record's arguments and calls the command directly.
 * Results are read from the current and save banks, the published variables, the list of opened
 * files and the message number. Commands in one test share the projector, so the drive of the last
 * name, both banks and the next record carry over from call to call. The last test sends the same
 * commands through the interpreter and across two script files.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/run_end.h"
#include "interaction/message_band.h"
#include "script/commands.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "script/sequence_variables.h"
#include "sequence/frame_entry.h"
#include "support/test_projector.h"

namespace projector {
namespace {

// Used both for the offset stored in the header and for placing the entries; the two must agree
// for the commands to find the frames.
constexpr uint16_t kTableOffset = 0x260;

// One frame entry: a label frame, or a frame that does nothing standing for any other kind.
std::array<uint8_t, 8> label(const std::string& text) {
  // An entry is one kind byte and seven characters padded with blanks, so the text may have at
  // most seven: "ONE" is followed by four blanks.
  std::array<uint8_t, 8> entry{};
  entry.fill(' ');
  entry[0] = frame_kind::kLabel;
  std::copy(text.begin(), text.end(), entry.begin() + 1);
  return entry;
}
std::array<uint8_t, 8> pause() {
  return {frame_kind::kPause, 1, 0, 0, 0, 0, 0, 0};
}

// The tests fill this by position, so the order of the fields matters: {frames, 2, 3, 7, 9, -5, 4}
// is a stored range of 2..3, tempo 7, user byte 9, offset -5 and current frame 4.
struct SequenceFixture {
  std::vector<std::array<uint8_t, 8>> frames;
  uint16_t storedFirst = 0;
  uint16_t storedLast = 0;
  uint8_t tempo = 0;
  uint8_t userByte = 0;
  int16_t offsetX = 0;
  uint16_t currentFrame = 0;
  std::size_t size = 0;  // 0: just big enough
  uint8_t lastByte = 0;  // the file's last byte
};

// A plain sequence file (no packing), built through the header table.
std::vector<uint8_t> sequenceFile(const SequenceFixture& fixture) {
  auto bank = std::make_unique<Bank>();
  SequenceHeader h(*bank);
  const std::string magic = "SEQ";
  std::copy(magic.begin(), magic.end(), h.magic().begin());
  const auto count = static_cast<uint16_t>(fixture.frames.size());
  h.setFrameCount(count);
  h.setFrameTableOffset(kTableOffset);
  // The offset of the table's last byte, not the one after it: five frames give 0x260 + 40 - 1 =
  // 0x287.
  h.setFrameTableLast(static_cast<uint16_t>(kTableOffset + 8 * count - 1));
  h.setFirstFrame(fixture.storedFirst);
  h.setLastFrame(fixture.storedLast);
  h.setTempo(fixture.tempo);
  h.setUserByte(fixture.userByte);
  h.setOffsetX(fixture.offsetX);
  h.setCurrentFrame(fixture.currentFrame);
  // Values other than 0 in the event code and last key show whether a command resets them: LOAD
  // clears both, CHAIN leaves them.
  h.setEventCode(0x44);
  h.setLastKey(0x55);
  for (std::size_t k = 0; k < fixture.frames.size(); ++k)
    std::copy(fixture.frames[k].begin(), fixture.frames[k].end(),
              bank->data() + kTableOffset + 8 * k);
  const std::size_t size = fixture.size ? fixture.size : kTableOffset + 8 * fixture.frames.size();
  std::vector<uint8_t> bytes(bank->data(), bank->data() + size);
  // A last byte of 0 in the fixture means that the byte stays as built.
  bytes.back() = fixture.lastByte ? fixture.lastByte : bytes.back();
  return bytes;
}

// Text arguments are a length byte followed by the characters: "ONE" is 3, 'O', 'N', 'E'.
std::vector<uint8_t> stringArgs(const std::string& text) {
  std::vector<uint8_t> args(text.size() + 1);
  args[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), args.begin() + 1);
  return args;
}

// Commands that take no text get a single 0 byte, the empty text.
void run(void (*command)(Projector&, const RecordArgs&), Projector& p,
         const std::string& text = "") {
  const std::vector<uint8_t> args = stringArgs(text);
  command(p, RecordArgs(args));
}

// A message waits for a key before it ends the program. With this Enter waiting it ends in an
// ExitRequest, which the tests expect; without a key the wait would end in a QuitRequest.
HeadlessSettings oneKey() {
  HeadlessSettings settings;
  settings.keys.push_back({0, {0x1C, 0x0D}});
  return settings;
}

class SequenceCommands : public ::testing::Test {
 protected:
  SequenceCommands() : t(oneKey()), p(t.p()) {
    // Frames 2, 4 and 5 carry the same label, and the stored range 2..3 differs from both the full
    // range 1..5 and the labelled range 2..4, so a test can tell which one is in force.
    t.files.files["C:A.SEQ"] = sequenceFile(
        {{pause(), label("ONE"), pause(), label("ONE"), label("ONE")}, 2, 3, 7, 9, -5, 4});
    t.files.files["C:B.SEQ"] = sequenceFile({{pause(), pause(), pause()}, 1, 1, 1, 2});
    t.files.files["C:EMPTY.SEQ"] = sequenceFile({});
  }
  uint16_t var(int n) const { return p.variables.number(n); }

  // Must stay declared before p, which is bound to the projector inside it.
  testing::TestProjector t;
  Projector& p;
};

TEST_F(SequenceCommands, LoadSetsTheFullRangeAndPublishes) {
  // Set before the load because LOAD copies it into the header that it has just read.
  p.keys.scriptKeysOn = true;
  run(commandLoad, p, "A.SEQ");
  ASSERT_EQ(t.files.opened, std::vector<std::string>{"C:A.SEQ"});
  EXPECT_EQ(p.fileName.text(), "C:A.SEQ");
  SequenceHeader h = p.header();
  EXPECT_EQ(h.firstFrame(), 1);
  EXPECT_EQ(h.lastFrame(), 5);
  EXPECT_EQ(h.interruptListOn(), 1);
  EXPECT_EQ(h.eventCode(), 0);
  EXPECT_EQ(h.lastKey(), 0);
  // The current frame is not reset but keeps the 4 from the file.
  EXPECT_EQ(h.currentFrame(), 4);
  // In order: first frame, last frame, frame count, current frame, tempo, horizontal offset and
  // user byte.
  const std::vector<uint16_t> published = {var(27), var(28), var(29), var(30),
                                           var(31), var(32), var(33)};
  EXPECT_EQ(published, (std::vector<uint16_t>{1, 5, 5, 4, 7, static_cast<uint16_t>(-5), 9}));
}

TEST_F(SequenceCommands, PlayAfterLoadPlaysEveryFrame) {
  run(commandLoad, p, "A.SEQ");
  run(commandPlay, p);
  ASSERT_EQ(p.stats.plays.size(), 1u);
  EXPECT_EQ(p.stats.plays[0].first, 1);
  EXPECT_EQ(p.stats.plays[0].last, 5);
  EXPECT_EQ(p.stats.plays[0].frames, 5u);
  EXPECT_EQ(var(30), 5);  // published again when the play ends
}

TEST_F(SequenceCommands, PublishWritesOnlyTheNumbers) {
  p.variables.slot(31)[0] = 3;  // a string kind stays a string
  // Byte 1 of a slot is the low half of a number and byte 2 the high half. Publishing the one-byte
  // tempo 7 replaces the low half only, so 0x12 here gives 0x1207.
  p.variables.slot(31)[2] = 0x12;
  p.variables.slot(33)[2] = 0x34;
  run(commandLoad, p, "A.SEQ");
  EXPECT_EQ(p.variables.slot(31)[0], 3);
  EXPECT_EQ(var(31), 0x1207);  // high bytes of 31 and 33 are left as they were
  EXPECT_EQ(var(33), 0x3409);
  p.header().setFirstFrame(2);
  p.header().setLastFrame(3);
  // Changing the header alone does not reach the variables; they follow when it is published.
  publishSequenceVariables(p);
  EXPECT_EQ(var(27), 2);
  EXPECT_EQ(var(28), 3);
  EXPECT_EQ(var(29), 5);
}

TEST_F(SequenceCommands, NameBuildingKeepsADriveForLaterNames) {
  struct Case {
    std::string name;
    std::string buffer;  // the 16 bytes afterwards, zero bytes as '~'
  };
  // Extensions that load nothing show the buffer exactly as the name building left it.
  const std::vector<Case> cases = {
      {"ZEP00.XYZ", "C:ZEP00   .XYZ~~"}, {"A:ZEP00.XYZ", "A:ZEP00   .XYZ~~"},
      {"B.X", "A:B       .X~ ~~"},       {"ABCDEFGH.XYZ", "A:ABCDEFGH.XYZ~~"},
      {"NOEXT", "A:NOEXT~      ~~"},  // byte 10 is blanked too
      {"zep.xyz", "A:zep     .xyz~~"},
  };
  // All the names go through one projector on purpose: the A: given by the second name must still
  // be there for the names after it that have no drive.
  for (const Case& c : cases) {
    run(commandLoad, p, c.name);
    std::string buffer;
    for (const uint8_t b : p.fileName.bytes) buffer.push_back(b == 0 ? '~' : static_cast<char>(b));
    EXPECT_EQ(buffer, c.buffer) << c.name;
  }
  EXPECT_TRUE(t.files.opened.empty());
  // The same file under A: shows that the kept drive is also used for opening, not just left in
  // the buffer.
  t.files.files["A:B.SEQ"] = t.files.files["C:B.SEQ"];
  run(commandLoad, p, "B.SEQ");
  EXPECT_EQ(t.files.opened, std::vector<std::string>{"A:B.SEQ"});
}

TEST(SequenceCommandLimits, NamesAndLabelsThatRunPastTheirFieldAreRefused) {
  struct Case {
    void (*command)(Projector&, const RecordArgs&);
    std::string text;
    uint16_t message;
  };
  // A stem holds 8 characters, an extension 3 and a label 7; these texts run past one of them.
  // "/etc/PASSWD" has no dot, so all 11 characters count as the stem.
  const std::vector<Case> cases = {
      {commandLoad, "ABCDEFGHI.SEQ", own_message::kStemTooLong},
      {commandChain, "C:ABCDEFGHI", own_message::kStemTooLong},
      {commandPreload, "A.SEQQ", own_message::kExtensionTooLong},
      {commandLoad, "A:/etc/PASSWD", own_message::kStemTooLong},
      {commandRange, "ABCDEFGH", own_message::kLabelTooLong},
  };
  for (const Case& c : cases) {
    testing::TestProjector t(oneKey());
    EXPECT_THROW(run(c.command, t.p(), c.text), ExitRequest) << c.text;
    EXPECT_EQ(t.p().stats.message, c.message) << c.text;
    // The length is checked before any file is touched.
    EXPECT_TRUE(t.files.opened.empty());
  }
}

TEST_F(SequenceCommands, AShowScriptNameIsOpenedWithoutItsPadding) {
  // A whole script of one record: length 3, low byte first, then the code 0xFF.
  t.files.files["C:DEMO.SHW"] = {3, 0, 0xFF};
  // Any number but 1 will do; it shows that chaining to a script starts the new one at its first
  // record.
  p.interpreter.nextRecord = 40;
  run(commandChain, p, "DEMO.SHW");
  EXPECT_EQ(t.files.opened, std::vector<std::string>{"C:DEMO.SHW"});
  EXPECT_EQ(p.fileName.text(), "C:DEMO    .SHW");
  EXPECT_EQ(p.scriptArea[2], 0xFF);
  EXPECT_EQ(p.interpreter.nextRecord, 1);
}

TEST_F(SequenceCommands, RangeUsesTheFirstTwoLabels) {
  run(commandLoad, p, "A.SEQ");
  p.header().setCurrentFrame(3);
  run(commandRange, p, "ONE");
  // The labels stand at 2, 4 and 5. The first two give the range and the third is ignored.
  EXPECT_EQ(p.header().firstFrame(), 2);
  EXPECT_EQ(p.header().lastFrame(), 4);
  EXPECT_EQ(p.header().currentFrame(), 3);
  const auto stored = p.header().rangeLabel();
  // The label is kept padded to its full seven characters.
  EXPECT_EQ(std::string(stored.begin(), stored.end()), "ONE    ");
}

TEST_F(SequenceCommands, RangeWithFewerThanTwoLabelsEnds) {
  // "ON" must not match "ONE", because a label is compared over its whole padded field. The other
  // two cases have no such label and no frames at all.
  for (const auto& [file, wanted] : std::vector<std::pair<std::string, std::string>>{
           {"A.SEQ", "ON"}, {"A.SEQ", "TWO"}, {"EMPTY.SEQ", "ONE"}}) {
    testing::TestProjector fresh(oneKey());
    fresh.files.files = t.files.files;
    run(commandLoad, fresh.p(), file);
    EXPECT_THROW(run(commandRange, fresh.p(), wanted), ExitRequest);
    EXPECT_EQ(fresh.p().stats.message, 33);
    // The message shows the label padded to seven characters, followed by five more blanks.
    std::string padded = wanted;
    padded.resize(7, ' ');
    EXPECT_EQ(messageText(fresh.p().messages, fresh.p().fileName, 33),
              "INVALID RANGE! " + padded + "     ");
  }
}

TEST_F(SequenceCommands, RangeLooksOnlyAtLoadedEntries) {
  // A header claiming far more frames than the file holds.
  std::vector<uint8_t> file = sequenceFile({{label("X"), pause()}});
  // Changes the low byte of the count from 2 to 100. X stands once in the two entries that exist,
  // so a search that stays inside the loaded data finds no second label and ends with message 33.
  file[header_offset::frameCount] = 100;
  t.files.files["C:LIAR.SEQ"] = file;
  run(commandLoad, p, "LIAR.SEQ");
  EXPECT_THROW(run(commandRange, p, "X"), ExitRequest);
  EXPECT_EQ(p.stats.message, 33);
}

TEST_F(SequenceCommands, PreloadAndSwapKeepBothSequencesWithTheirFullRanges) {
  run(commandLoad, p, "A.SEQ");
  run(commandPreload, p, "B.SEQ");
  EXPECT_EQ(p.header().frameCount(), 5);  // A is still current
  EXPECT_EQ(p.header().lastFrame(), 5);
  EXPECT_EQ(SequenceHeader(p.image.save()).frameCount(), 3);

  run(commandSwap, p);
  EXPECT_EQ(p.header().frameCount(), 3);
  EXPECT_EQ(p.header().firstFrame(), 1);
  EXPECT_EQ(p.header().lastFrame(), 3);
  EXPECT_EQ(var(28), 3);

  // This swap brings A back so that a narrower range, 2..4, can be set on it.
  run(commandSwap, p);
  run(commandRange, p, "ONE");
  EXPECT_EQ(p.header().lastFrame(), 4);
  // The range does not travel with the sequence: after two swaps A is current again with 1..5,
  // because a swap gives the sequence it makes current its full range.
  run(commandSwap, p);
  run(commandSwap, p);
  EXPECT_EQ(p.header().frameCount(), 5);
  EXPECT_EQ(p.header().firstFrame(), 1);  // the range set before is gone
  EXPECT_EQ(p.header().lastFrame(), 5);
}

TEST_F(SequenceCommands, RestoreCopiesTheSaveBankOver) {
  run(commandLoad, p, "A.SEQ");
  run(commandPreload, p, "B.SEQ");
  // A copy and not an exchange: both banks now hold B's three frames, and A is in neither.
  run(commandRestore, p);
  EXPECT_EQ(p.header().frameCount(), 3);
  EXPECT_EQ(SequenceHeader(p.image.save()).frameCount(), 3);
  EXPECT_EQ(p.header().lastFrame(), 3);
}

TEST_F(SequenceCommands, A65535ByteSequenceTravelsWithAllItsBytes) {
  // 65535 is the largest length that 16 bits can hold. The mark sits in the very last byte, at
  // 65534, so a copy that stops one byte short loses it.
  t.files.files["C:BIG.SEQ"] = sequenceFile({{pause()}, 0, 0, 0, 0, 0, 0, 65535, 0xA7});
  run(commandLoad, p, "A.SEQ");
  run(commandPreload, p, "BIG.SEQ");
  EXPECT_EQ(p.image.save().byte(65534), 0xA7);
  EXPECT_EQ(p.image.save().extent(), 65535u);
  run(commandSwap, p);
  EXPECT_EQ(p.image.current().byte(65534), 0xA7);
  // Puts A back as the current sequence, so that the restore below really has to copy the big one
  // over.
  run(commandSwap, p);
  run(commandRestore, p);
  EXPECT_EQ(p.image.current().byte(65534), 0xA7);
  EXPECT_EQ(p.image.current().extent(), 65535u);
}

TEST_F(SequenceCommands, ChainKeepsTheStoredRangeAndLoadResetsIt) {
  p.interpreter.nextRecord = 12;
  run(commandChain, p, "A.SEQ");
  EXPECT_EQ(p.interpreter.nextRecord, 1);
  EXPECT_EQ(p.header().firstFrame(), 2);
  EXPECT_EQ(p.header().lastFrame(), 3);
  // The same file through CHAIN and then LOAD: the first leaves the stored 2..3 and the event code
  // alone, the second sets 1..5.
  EXPECT_EQ(p.header().eventCode(), 0x44);  // no reset at all
  run(commandLoad, p, "A.SEQ");
  EXPECT_EQ(p.header().firstFrame(), 1);
  EXPECT_EQ(p.header().lastFrame(), 5);
}

TEST_F(SequenceCommands, GotoSkipsTheTagByte) {
  // One tag byte, then the record number with its low byte first: 0x34, 0x12 is 0x1234.
  const std::vector<uint8_t> args = {0x77, 0x34, 0x12};
  commandGoto(p, RecordArgs(args));
  EXPECT_EQ(p.interpreter.nextRecord, 0x1234);
}

TEST_F(SequenceCommands, ShortRecordsReadOnlyWhatTheyHold) {
  // The claimed length is cut to what the record holds, so the name is "B.X".
  const std::vector<uint8_t> args = {40, 'B', '.', 'X'};  // claims 40 characters, holds 3
  commandLoad(p, RecordArgs(args));
  EXPECT_EQ(p.fileName.text(), "C:B       .X");
  // With no arguments at all the name is empty, and the drive is all that remains in the buffer.
  const std::vector<uint8_t> none;
  commandLoad(p, RecordArgs(none));
  EXPECT_EQ(p.fileName.text(), "C:");
}

// A show script written as bytes.
std::vector<uint8_t> record(uint8_t code, const std::vector<uint8_t>& args = {}) {
  // The length counts its own two bytes and the code: LOAD with "A.SEQ" has 6 bytes of arguments
  // and a length of 9.
  const auto length = static_cast<uint16_t>(3 + args.size());
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(length & 0xFF),
                                static_cast<uint8_t>(length >> 8), code};
  bytes.reserve(length);
  bytes.insert(bytes.end(), args.begin(), args.end());
  return bytes;
}

TEST_F(SequenceCommands, AShowScriptAcrossFiles) {
  // Starts with a NOP because the run begins at record 2. The chained script has none, since CHAIN
  // goes to record 1.
  std::vector<uint8_t> first;
  for (const auto& r : {record(opcode::kNop), record(opcode::kLoad, stringArgs("A.SEQ")),
                        record(opcode::kPreload, stringArgs("B.SEQ")), record(opcode::kSwap),
                        record(opcode::kRestore), record(opcode::kChain, stringArgs("NEXT.SHW"))})
    first.insert(first.end(), r.begin(), r.end());
  std::vector<uint8_t> next;
  for (const auto& r : {record(opcode::kSwap), record(opcode::kRange, stringArgs("ONE")),
                        record(opcode::kPlay), record(opcode::kEnd)})
    next.insert(next.end(), r.begin(), r.end());
  t.files.files["C:NEXT.SHW"] = next;
  std::copy(first.begin(), first.end(), p.scriptArea.begin());
  p.interpreter.nextRecord = 2;

  runShowScript(p);

  // LOAD A, PRELOAD B (save: B), SWAP (current B, save A), RESTORE (both A), CHAIN to the
  // next script, which swaps (A again), sets a range on it and plays that range.
  EXPECT_EQ(t.files.opened, (std::vector<std::string>{"C:A.SEQ", "C:B.SEQ", "C:NEXT.SHW"}));
  EXPECT_EQ(p.header().frameCount(), 5);
  // The restore had left A in both banks, so the swap in the second script exchanges two equal
  // sequences.
  EXPECT_EQ(SequenceHeader(p.image.save()).frameCount(), 5);
  EXPECT_EQ(p.header().firstFrame(), 2);
  EXPECT_EQ(p.header().lastFrame(), 4);
  ASSERT_EQ(p.stats.plays.size(), 1u);
  EXPECT_EQ(p.stats.plays[0].first, 2);
  EXPECT_EQ(p.stats.plays[0].last, 4);
  EXPECT_EQ(p.interpreter.currentRecord, 4);  // ended on the new script's END
}

}  // namespace
}  // namespace projector
