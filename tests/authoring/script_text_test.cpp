#include <gtest/gtest.h>

#include <variant>

#include "authoring/script_assembler.h"
#include "authoring/script_text.h"
#include "startup/built_in_block.h"

namespace projector::authoring {
namespace {

// A compile error is recorded as a non-fatal failure and gives an empty vector, so the calling
// test runs on and its own comparison then fails too. ASSERT macros are no choice here, since they
// need a function returning void.
std::vector<uint8_t> compiled(const std::string& text) {
  auto result = compileScript(text);
  if (auto* e = std::get_if<ScriptTextError>(&result)) {
    ADD_FAILURE() << e->text();
    return {};
  }
  return std::get<std::vector<uint8_t>>(result);
}

TEST(ScriptText, CompilesToTheAssemblersBytes) {
  const auto bytes = compiled(R"(# a loop with every kind of command
    NOP
loop: LOAD "ZEP00.SEQ"
    PLAY
    RANGE "START"
    KEYON
    ENABLE ALL
    ENABLE 0x4A
    DISABLE 5
    ONKEY ANY GOTO done
    ONEVENT 3 GOTO 2
    LET V5 = V5 + 1
    LET V6 = "HELLO"
    LET V7 = V6 + V6
    LET V8 = V5 - 2
    IF 5 >= 3 GOTO done
    IF V5 <> V6 GOTO loop
    SPEED 1
    GOTO loop
done: END
)");
  ScriptAssembler s;
  // ALL after ENABLE and ANY after ONKEY are both written as the key value 0xFF.
  s.nop().label("loop").load("ZEP00.SEQ").play().range("START").keyOn().enable(0xFF).enable(0x4A);
  s.disable(5).onKey(0xFF, "done").onEvent(3, 2);
  s.let(5, ScriptAssembler::add(5, ScriptAssembler::number(1)));
  s.let(6, ScriptAssembler::string("HELLO"));
  s.let(7, ScriptAssembler::add(6, ScriptAssembler::variable(6)));
  s.let(8, ScriptAssembler::subtract(5, ScriptAssembler::number(2)));
  // The left side of IF is a variable even without its V: "IF 5 >= 3" compares variable 5 with the
  // literal 3.
  s.ifVar(5, Cmp::Ge, 3, "done").ifVars(5, Cmp::Ne, 6, "loop").speed(1).goTo("loop");
  s.label("done").end();
  EXPECT_EQ(bytes, s.bytes());
}

TEST(ScriptText, DecompiledTextCompilesBackToTheSameBytes) {
  const auto source = compiled(R"(NOP
LET V5 = 7
LET V9 = V5 - V5
IF V1 = 0 GOTO 1
RECORD 0x41 1 2 3
ONKEY 0x1 GOTO 3
END
)");
  const std::string text = decompileScript(source);
  EXPECT_NE(text.find("RECORD 0x41 0x1 0x2 0x3"), std::string::npos) << text;
  EXPECT_EQ(compiled(text), source);
}

// A quote or a control character in a string could not be read back from quotes: such a
// record is written as raw bytes and still compiles to itself.
TEST(ScriptText, StringsThatQuotesCannotHoldDecompileAsRawRecords) {
  ScriptAssembler s;
  // The plain LOAD after the two awkward records shows that falling back to raw bytes is decided
  // record by record.
  s.load("A\"B").let(6, ScriptAssembler::string("X\x01")).load("PLAIN.SEQ").end();
  const std::vector<uint8_t> source = s.bytes();
  const std::string text = decompileScript(source);
  EXPECT_EQ(text.find("LOAD \"A"), std::string::npos) << text;
  EXPECT_EQ(text.find("LET V6"), std::string::npos) << text;
  EXPECT_NE(text.find("LOAD \"PLAIN.SEQ\""), std::string::npos) << text;
  EXPECT_EQ(compiled(text), source);
}

// Records found by fuzzing whose text did not compile, or compiled to other bytes: each stays
// raw bytes in the text, and the text compiles to the record again.
TEST(ScriptText, RecordsTheTextCannotNameDecompileAsRawRecords) {
  // In LET the variable bytes are doubled, so 0x06 is V3 and 0x02 is V1; in IF they are not, so
  // 0x83 is V131.
  const std::vector<std::vector<uint8_t>> records = {
      {0x06, 0x00, 0x09, 0x00, 0x00, 0x00},              // GOTO record 0
      {0x08, 0x00, 0x08, 0x00, 0x4E, 0x00, 0x00, 0x00},  // ONKEY 0x4E GOTO record 0
      {0x0B, 0x00, 0x16, 0x01, 0x1F, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00},  // IF .. GOTO 0
      {0x03, 0x00, 0x00},                                                  // the end opcode 0x00
      {0x08, 0x00, 0x0F, 0x06, 0x00, 0x00, 0x7E, 0x02},              // LET V3 = V1, kind byte 0x7E
      {0x0A, 0x00, 0x16, 0x01, 0x1F, 0x05, 0x02, 0x00, 0x01, 0x00},  // IF V1 = V2, kind 5
      {0x0A, 0x00, 0x16, 0x83, 0x1F, 0x01, 0x02, 0x00, 0x01, 0x00},  // IF V131 = V2
      {0x0A, 0x00, 0x16, 0x01, 0x1F, 0x01, 0x83, 0x00, 0x01, 0x00},  // IF V1 = V131
  };
  for (const auto& record : records) {
    const std::string text = decompileScript(record);
    // The first character that is not a space must begin "RECORD ", so neither a label nor another
    // command stands before it. Empty text would pass here, as both searches give npos, but the
    // next check catches it.
    EXPECT_EQ(text.find_first_not_of(' '), text.find("RECORD ")) << text;
    EXPECT_EQ(compiled(text), record) << text;
  }
}

TEST(ScriptText, TheBuiltInScriptDecompilesToItsRecords) {
  const auto area = builtInScriptArea(builtInDataBlock());
  const std::string text = decompileScript(area);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 116);
  EXPECT_NE(text.find("LOAD \"CRED.SEQ\""), std::string::npos);
  // The space after L10 keeps a longer label such as L100 from matching.
  EXPECT_NE(text.find("GOTO L10 "), std::string::npos) << text;
  // Labels start the line and are padded to eight columns, so "L10:" is followed by four spaces.
  EXPECT_NE(text.find("\nL10:    NOP"), std::string::npos) << text;
  EXPECT_NE(text.find("LOAD \"ZEP66.SEQ\""), std::string::npos);
  const auto again = compiled(text);
  ASSERT_EQ(again.size(), 876u);
  // Only as many bytes as the text compiled to are compared, so whatever the area holds after the
  // script is ignored. std::equal gets no end for the area, hence the size check before it.
  EXPECT_TRUE(std::equal(again.begin(), again.end(), area.begin()));
}

// Lines count from 1. An unknown label is reported where the jump uses it, a doubled label at its
// second definition, and an unclosed string on the line that opens it.
TEST(ScriptText, ErrorsNameTheLine) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"NOP\nJUMP 3\n", 2, "unknown command 'JUMP'"},
      {"LOAD ZEP00.SEQ\n", 1, "double quotes"},
      {"GOTO nowhere\nEND\n", 1, "no label named 'nowhere'"},
      {"a: NOP\na: NOP\n", 2, "defined twice"},
      {"IF 5 ~ 3 GOTO 1\n", 1, "comparison"},
      {"LET V5 = 3 * 2\n", 1, "joins with +"},
      {"PLAY now\n", 1, "unexpected 'now'"},
      {"SPEED 0x1G\n", 1, "a number from 0 to 65535, not '0x1G'"},
      {"SPEED 65536\n", 1, "a number from 0 to 65535"},
      {"NOP\nNOP\nLOAD \"ZEP00.SEQ\nPLAY\n", 3, "no closing quote"},
  };
  for (const auto& c : cases) {
    const auto result = compileScript(c.text);
    // std::get throws when the variant holds the other type, so this check has to come first.
    ASSERT_TRUE(std::holds_alternative<ScriptTextError>(result)) << c.text;
    const auto& e = std::get<ScriptTextError>(result);
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_NE(e.message.find(c.says), std::string::npos) << c.text << " -> " << e.message;
  }
}

// Labels the decompiler invents name the records that jumps reach; a jump past the last record
// keeps its number, and the text compiles to the same bytes.
TEST(ScriptText, DecompiledJumpsNameTheirTargetsByLabels) {
  // Label names are not kept in the bytes, so top and out come back as L2 and L7, after the
  // records they mark. The script has 7 records, which leaves nothing for GOTO 40 to point at.
  const auto source = compiled(R"(NOP
top: LOAD "A.SEQ"
PLAY
ONKEY 0x1C GOTO top
IF V1 < 3 GOTO out
GOTO 40
out: END
)");
  const std::string text = decompileScript(source);
  for (const char* says : {"L2:     LOAD \"A.SEQ\"", "ONKEY 0x1C GOTO L2", "IF V1 < 3 GOTO L7",
                           "GOTO 40 ", "L7:     END"})
    EXPECT_NE(text.find(says), std::string::npos) << says << "\n" << text;
  EXPECT_EQ(compiled(text), source);
}

// Fails the test if the text does not compile, because a warning must never stop a script from
// being built.
std::vector<ScriptWarning> warningsOf(const std::string& text) {
  std::vector<ScriptWarning> warnings;
  const auto result = compileScript(text, &warnings);
  EXPECT_TRUE(std::holds_alternative<std::vector<uint8_t>>(result)) << text;
  return warnings;
}

// Each script compiles to the records it says, with one warning on the line of the fault.
TEST(ScriptText, WarnsOnTheLineOfWhatThePlayerWillRefuseOrSkip) {
  // Most scripts open with NOP and close with END so that the warnings about record 1 and the
  // missing END do not join the one under test. A CHAIN as the last record draws no warning about
  // END either. For a label after the last record, the warning falls on the label's line, not on
  // the GOTO.
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"# a show\nLOAD \"A.SEQ\"\nPLAY\nEND\n", 2, "record 1 runs only when a CHAIN"},
      {"NOP\nLOAD \"bounce.seq\"\nEND\n", 2, "lower case"},
      {"NOP\nLOAD \"LONGNAME1.SEQ\"\nEND\n", 2, "no DOS name"},
      {"NOP\nLOAD \"A.TXT\"\nEND\n", 2, "loads nothing"},
      {"NOP\nCHAIN \"SHOWS/B.SHW\"\n", 2, "folder"},
      // As the player's own steps meet them (docs/files.md): the buffer, the extension, the
      // file service.
      {"NOP\nLOAD \"..\\..\\etc\\passwd\"\nEND\n", 2, "\"FILE EXTENSION OVER 3 CHARACTERS\""},
      {"NOP\nLOAD \"C:..\\X\"\nEND\n", 2, "loads nothing"},
      {"NOP\nLOAD \"*.SEQ\"\nEND\n", 2, "\"ILLEGAL CHARACTER\""},
      {"NOP\nCHAIN \"MY SHOW.SHW\"\n", 2, "\"ILLEGAL CHARACTER\""},
      {"NOP\nLOAD \"A B.SEQ\"\nEND\n", 2, "opens A.SEQ"},
      {"NOP\nLOAD \"A.B.SEQ\"\nEND\n", 2, "opens A.SEQ"},
      {"NOP\nLOAD \"A.SXY\"\nEND\n", 2, "opens A.SEQ"},
      {"NOP\nIF V35 = 1 GOTO 1\nEND\n", 2, "no variable V35"},
      {"NOP\nLET V2 = V0\nEND\n", 2, "no variable V0"},
      {"NOP\nLET V30 = 1\nEND\n", 2, "CURRENT FRAME"},
      {"NOP\nlater: PLAY\nEND\n", 2, "'later' is never used"},
      {"NOP\nGOTO 9\nEND\n", 2, "the script has 3 records"},
      {"NOP\nGOTO past\nEND\npast:\n", 4, "after the last record"},
      {"NOP\nENABLE 0x90\nEND\n", 2, "refuses key values 0x81 to 0xFE"},
      {"NOP\nRANGE \"TOOLONGLABEL\"\nEND\n", 2, "at most 7 characters"},
      {"NOP\nPLAY\n", 2, "does not end with END"},
  };
  for (const auto& c : cases) {
    const auto warnings = warningsOf(c.text);
    // The size is asserted because warnings[0] is read next; one wrong count therefore ends the
    // test and skips the remaining cases.
    ASSERT_EQ(warnings.size(), 1u) << c.text;
    EXPECT_EQ(warnings[0].line, c.line) << c.text;
    EXPECT_NE(warnings[0].message.find(c.says), std::string::npos)
        << c.text << " -> " << warnings[0].message;
  }
}

TEST(ScriptText, TheStartingScriptAndTheBuiltInOneCompileWithoutWarnings) {
  EXPECT_TRUE(warningsOf(newScriptText()).empty());
  const auto area = builtInScriptArea(builtInDataBlock());
  // Each warning becomes its own failure with its text, so a failing run shows them all at once.
  for (const ScriptWarning& w : warningsOf(decompileScript(area))) ADD_FAILURE() << w.text();
}

}  // namespace
}  // namespace projector::authoring
