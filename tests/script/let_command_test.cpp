/*
 * Checks what LET statements leave in the variables, or which message they end with, and how the
 * sequence variables are written into the sequence header. A LET case is a small function that
 * adds records to an assembler; runRecords passes them straight to their handlers, and messageOf
 * turns an early end into a message number. The range and field tests use no script: they set the
 * variables by hand, call applySequenceVariables and read the header. All cases run on a projector
 * of their own, so nothing carries over and their order is free.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "authoring/script_assembler.h"
#include "interaction/message_band.h"
#include "script/run_records.h"
#include "script/sequence_variables.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::messageOf;
using testing::runRecords;
using testing::TestProjector;
using S = ScriptAssembler;

// What a variable holds: a number or a string.
using Held = std::variant<uint16_t, std::string>;

// A string slot has its length in byte 0 and its characters from byte 1 on, so "AB" is 2, 'A',
// 'B'. The result keeps the kind as well as the value, so a number never compares equal to a
// string.
Held heldBy(const Projector& p, int n) {
  const ScriptVariables::Slot& slot = p.variables.slot(n);
  if (!p.variables.isString(n)) return p.variables.number(n);
  return std::string(slot.begin() + 1, slot.begin() + 1 + slot[0]);
}

struct LetCase {
  const char* name;
  std::function<void(S&)> script;
  // A bare number in the table selects the first form and a call of holds the second, which is how
  // the loop below knows what to check.
  std::variant<int, std::pair<int, Held>> expected;  // a message, or a variable and its value
};

// Two overloads let a case name either kind directly. In holds(5, 0) the 0 converts to a number
// more readily than to a string, so this one is chosen.
std::pair<int, Held> holds(int variable, uint16_t n) {
  return {variable, Held(n)};
}
std::pair<int, Held> holds(int variable, std::string text) {
  return {variable, Held(std::move(text))};
}

// The lengths sit around the limits: 40 + 40 and 40 + 39 for joins, 80 and 81 for a plain
// assignment. The different letters make the order of a join visible.
const std::string k40(40, 'x');
const std::string k39(39, 'y');
const std::string k80(80, 'z');

TEST(Let, ComputesWhatTheStatementsSay) {
  // letCodes writes raw codes in the order target, form, first operand. A variable's code is twice
  // its number: 2 is variable 1, 0x3A (58) is variable 29 and 0x44 (68) is variable 34, the
  // highest. Odd codes and 0 name no variable. The cases for 29 and 30 also carry a bad form and a
  // bad operand, so getting 16 and 22 proves that the target is looked at first.
  const LetCase cases[] = {
      {"every variable starts as 0", [](S& s) { s.let(5, S::variable(6)); }, holds(5, 0)},
      {"string into 0", [](S& s) { s.let(1, S::string("HELLO")); }, holds(1, "HELLO")},
      {"string into 7", [](S& s) { s.let(1, S::number(7)).let(1, S::string("HELLO")); }, 9},
      {"number into a string", [](S& s) { s.let(1, S::string("HELLO")).let(1, S::number(7)); },
       holds(1, 7)},
      {"80 characters", [](S& s) { s.let(1, S::string(k80)); }, holds(1, k80)},
      {"81 characters", [](S& s) { s.let(1, S::string(k80 + "!")); }, 11},
      {"string variable into 7",
       [](S& s) { s.let(2, S::string("AB")).let(1, S::number(7)).let(1, S::variable(2)); }, 9},
      {"number variable into a string",
       [](S& s) { s.let(2, S::number(9)).let(1, S::string("AB")).let(1, S::variable(2)); },
       holds(1, 9)},
      {"copy of a string", [](S& s) { s.let(2, S::string("AB")).let(1, S::variable(2)); },
       holds(1, "AB")},
      {"assign with a first operand", [](S& s) { s.letCodes(2, 0, 4, S::number(1)); }, 9},
      {"65535 + 1", [](S& s) { s.let(1, S::number(65535)).let(1, S::add(1, S::number(1))); },
       holds(1, 0)},
      {"number + number variable",
       [](S& s) { s.let(1, S::number(3)).let(2, S::number(4)).let(3, S::add(1, S::variable(2))); },
       holds(3, 7)},
      {"join 40 and 40",
       [](S& s) {
         // A join must stay below 80 characters: 40 + 40 is refused with message 11, although a
         // plain assignment accepts a literal of 80.
         s.let(1, S::string(k40)).let(2, S::string(k40)).let(3, S::add(1, S::variable(2)));
       },
       11},
      {"join 40 and 39",
       [](S& s) {
         // 79 characters is the longest join that passes.
         s.let(1, S::string(k40)).let(2, S::string(k39)).let(3, S::add(1, S::variable(2)));
       },
       holds(3, k40 + k39)},
      {"join 40 and a literal of 40",
       [](S& s) { s.let(1, S::string(k40)).let(3, S::add(1, S::string(k40))); }, 11},
      {"join a literal", [](S& s) { s.let(1, S::string("AB")).let(1, S::add(1, S::string("CD"))); },
       holds(1, "ABCD")},
      {"A := A + A", [](S& s) { s.let(1, S::string("AB")).let(1, S::add(1, S::variable(1))); },
       holds(1, "ABAB")},
      {"B := A + B",
       [](S& s) {
         // The target is also the second operand, so its old value must be read before the result
         // is stored. Writing the "AB" first would lose the "CD".
         s.let(1, S::string("AB")).let(2, S::string("CD")).let(2, S::add(1, S::variable(2)));
       },
       holds(2, "ABCD")},
      {"join a literal into 7",
       [](S& s) {
         // Joining a literal keeps the rule of plain assignment: a variable that holds a number
         // other than 0 takes no string, so message 9 ends it.
         s.let(1, S::string("AB")).let(3, S::number(7)).let(3, S::add(1, S::string("C")));
       },
       9},
      {"join two variables over 7",
       [](S& s) {
         // Joining two variables does not apply that rule, and the string replaces the 7.
         s.let(1, S::string("AB")).let(2, S::string("C")).let(3, S::number(7));
         s.let(3, S::add(1, S::variable(2)));
       },
       holds(3, "ABC")},
      {"0 is a number as the first operand of a join",
       [](S& s) { s.let(2, S::add(1, S::string("AB"))); }, 9},
      {"string + number", [](S& s) { s.let(1, S::string("AB")).let(1, S::add(1, S::number(1))); },
       9},
      {"number + string variable",
       [](S& s) { s.let(2, S::string("AB")).let(1, S::add(1, S::variable(2))); }, 9},
      {"5 - 5", [](S& s) { s.let(1, S::number(5)).let(1, S::subtract(1, S::number(5))); },
       holds(1, 0)},
      {"5 - 6", [](S& s) { s.let(1, S::number(5)).let(1, S::subtract(1, S::number(6))); }, 24},
      {"10 - variable holding 3",
       [](S& s) {
         s.let(1, S::number(10)).let(2, S::number(3)).let(4, S::subtract(1, S::variable(2)));
       },
       holds(4, 7)},
      {"subtract a string literal", [](S& s) { s.let(1, S::subtract(1, S::string("A"))); }, 25},
      {"subtract from a string",
       [](S& s) { s.let(1, S::string("A")).let(1, S::subtract(1, S::number(0))); }, 25},
      {"subtract a string variable",
       [](S& s) { s.let(2, S::string("A")).let(1, S::subtract(1, S::variable(2))); }, 25},
      {"form 3", [](S& s) { s.letCodes(2, 3, 0, S::number(1)); }, 10},
      {"variable 29 before any other check", [](S& s) { s.letCodes(0x3A, 9, 1, S::number(1)); },
       16},
      {"variable 30 before any other check", [](S& s) { s.letCodes(0x3C, 9, 1, S::number(1)); },
       22},
      {"odd target", [](S& s) { s.letCodes(0x03, 0, 0, S::number(1)); },
       own_message::kNoSuchLetVariable},
      {"target 0", [](S& s) { s.letCodes(0x00, 0, 0, S::number(1)); },
       own_message::kNoSuchLetVariable},
      {"target above 0x44", [](S& s) { s.letCodes(0x46, 0, 0, S::number(1)); },
       own_message::kNoSuchLetVariable},
      {"first operand 0 in a join", [](S& s) { s.letCodes(2, 1, 0, S::number(1)); },
       own_message::kNoSuchLetVariable},
      {"odd first operand", [](S& s) { s.letCodes(2, 2, 5, S::number(1)); },
       own_message::kNoSuchLetVariable},
      {"second operand 0", [](S& s) { s.let(1, S::variable(0)); }, own_message::kNoSuchLetVariable},
      {"second operand 35", [](S& s) { s.let(1, S::variable(35)); },
       own_message::kNoSuchLetVariable},
  };
  for (const LetCase& c : cases) {
    // A message ends the program, so the next case needs a projector without that message and
    // without the old variables.
    TestProjector t;
    Projector& p = t.p();
    S s;
    c.script(s);
    const std::optional<int> message = messageOf(p, [&] { runRecords(p, s.bytes()); });
    if (const int* number = std::get_if<int>(&c.expected)) {
      // An empty result never equals a number, so a case that ends without any message fails here.
      EXPECT_EQ(message, *number) << c.name;
    } else {
      const auto& [variable, value] = std::get<std::pair<int, Held>>(c.expected);
      // The value is meaningful only if the statements ran to the end, so a message fails the case
      // even when the variable happens to match.
      EXPECT_FALSE(message) << c.name;
      EXPECT_EQ(heldBy(p, variable), value) << c.name;
    }
  }
}

struct RangeCase {
  uint16_t first;
  uint16_t last;
  uint16_t expectedLast;
};

TEST(ApplySequenceVariables, ClampsTheEndOfThePlayRange) {
  // With ten frames an end of 0, an end past 10 or an end before the start becomes 10, while 3..7
  // stays. A start of 12 is kept although it lies beyond the end.
  const RangeCase cases[] = {
      {1, 0, 10}, {1, 11, 10}, {5, 3, 10}, {3, 7, 7}, {12, 0, 10}, {12, 11, 10}, {10, 10, 10},
  };
  for (const RangeCase& c : cases) {
    TestProjector t;
    Projector& p = t.p();
    p.variables.setNumber(27, c.first);
    p.variables.setNumber(28, c.last);
    // The clamping takes its limit from variable 29, so it must be set before the call; no
    // sequence is loaded here.
    p.variables.setNumber(29, 10);
    applySequenceVariables(p);
    SequenceHeader h = p.header();
    EXPECT_EQ(h.firstFrame(), c.first) << c.first << ".." << c.last;  // nothing limits the start
    EXPECT_EQ(h.lastFrame(), c.expectedLast) << c.first << ".." << c.last;
    // The clamped end goes back into the variable as well, so a script reads the same range that
    // the header holds.
    EXPECT_EQ(p.variables.number(28), c.expectedLast);
    EXPECT_EQ(h.frameCount(), 10);
  }
}

TEST(ApplySequenceVariables, WritesTheOtherFieldsFromTheNumbers) {
  TestProjector t;
  Projector& p = t.p();
  p.variables.setNumber(29, 10);
  p.variables.setNumber(30, 4);
  // The tempo and the user byte are single bytes and take the low half of their variables: 0x1234
  // gives 0x34 and 0x0177 gives 0x77.
  p.variables.setNumber(31, 0x1234);
  // The offset is signed: 0xFFFB is 65531, and 65531 - 65536 = -5.
  p.variables.setNumber(32, 0xFFFB);
  p.variables.setNumber(33, 0x0177);
  applySequenceVariables(p);
  SequenceHeader h = p.header();
  EXPECT_EQ(h.currentFrame(), 4);
  EXPECT_EQ(h.tempo(), 0x34);
  EXPECT_EQ(h.offsetX(), -5);
  EXPECT_EQ(h.userByte(), 0x77);
}

}  // namespace
}  // namespace projector
