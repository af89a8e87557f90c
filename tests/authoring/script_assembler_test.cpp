/*
 * Pins down the bytes that ScriptAssembler writes for script records, how it turns labels into
 * record numbers, and what it refuses. Calls on an assembler chain, each adding a record or
 * marking a label, and bytes() then yields the whole script. A jump may name a label defined
 * further on, so its target is settled only at assembly.
 */
#include "authoring/script_assembler.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace projector {
namespace {

using S = ScriptAssembler;
using Bytes = std::vector<uint8_t>;

TEST(ScriptAssembler, WritesEachRecordInItsLayout) {
  struct Case {
    const char* name;
    S script;
    Bytes expected;
  };
  // A record opens with its whole length, low byte first, then its opcode: LOAD with 8 characters
  // takes 2 + 1 + 1 + 8 = 12 bytes. LET stores variable numbers doubled (5 as 10, 34 as 0x44),
  // while IF stores them as they are.
  const Case cases[] = {
      {"nop", S().nop(), {3, 0, 0x10}},
      {"end", S().end(), {3, 0, 0xFF}},
      {"load", S().load("CRED.SEQ"), {12, 0, 0x03, 8, 'C', 'R', 'E', 'D', '.', 'S', 'E', 'Q'}},
      {"goto", S().goTo(10), {6, 0, 0x09, 0, 10, 0}},
      {"enable", S().enable(0x80), {6, 0, 0x36, 0, 0x80, 0}},
      {"speed", S().speed(0x0201), {6, 0, 0x0D, 0, 1, 2}},
      {"onkey", S().onKey(0xFF, 0x0102), {8, 0, 0x08, 0, 0xFF, 0, 2, 1}},
      {"onkey event", S().onEvent(7, 3), {8, 0, 0x08, 1, 7, 0, 3, 0}},
      {"if literal",
       S().ifVar(5, Cmp::Ge, 0x1234, 9),
       {11, 0, 0x16, 5, 0x22, 0, 0x34, 0x12, 0, 9, 0}},
      {"if variable", S().ifVars(5, Cmp::Ne, 6, 9), {10, 0, 0x16, 5, 0x24, 1, 6, 0, 9, 0}},
      {"let number", S().let(5, S::number(0x0102)), {10, 0, 0x0F, 10, 0, 0, 0, 0, 2, 1}},
      {"let string", S().let(1, S::string("AB")), {10, 0, 0x0F, 2, 0, 0, 0, 2, 'A', 'B'}},
      {"let variable", S().let(34, S::variable(27)), {8, 0, 0x0F, 0x44, 0, 0, 1, 0x36}},
      {"let add", S().let(3, S::add(1, S::variable(2))), {8, 0, 0x0F, 6, 1, 2, 1, 4}},
      {"let subtract",
       S().let(3, S::subtract(1, S::number(7))),
       {10, 0, 0x0F, 6, 2, 2, 0, 0, 7, 0}},
      {"raw record", S().record(0x42, {1, 2}), {5, 0, 0x42, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.script.bytes(), c.expected) << c.name;
}

TEST(ScriptAssembler, ResolvesLabelsToRecordNumbers) {
  S s;
  s.nop().label("top").keyOn().goTo("bottom").ifVar(1, Cmp::Lt, 3, "top").label("bottom").end();
  EXPECT_EQ(s.nextRecordNumber(), 6);
  const Bytes bytes = s.bytes();
  // Records: nop (3), keyon (3), goto (6), if (11), end (3).
  ASSERT_EQ(bytes.size(), 26u);
  // The goto starts after 3 + 3 = 6 bytes and holds its target from its byte 4 on.
  EXPECT_EQ(bytes[6 + 4], 5);   // goto names record 5
  EXPECT_EQ(bytes[12 + 9], 2);  // if names record 2
}

TEST(ScriptAssembler, ReportsUnknownAndDoubledLabelsAndLongStrings) {
  std::string error;
  EXPECT_FALSE(S().goTo("nowhere").assemble(error));
  EXPECT_NE(error.find("nowhere"), std::string::npos);
  EXPECT_FALSE(S().label("a").nop().label("a").nop().assemble(error));
  EXPECT_NE(error.find("twice"), std::string::npos);
  // The string's length sits in one byte, so 255 characters is the limit.
  EXPECT_FALSE(S().load(std::string(256, 'A')).assemble(error));
  EXPECT_THROW((void)S().goTo("nowhere").bytes(), std::invalid_argument);
}

}  // namespace
}  // namespace projector
