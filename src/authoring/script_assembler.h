#pragma once
// Writes show-script records from readable calls. Records are numbered from 1 in the order
// they are added; a label names the number of the record that follows it, and jumps may name
// labels defined before or after them. This is the one place that knows how each command's
// record is laid out for writing.
//
//   ScriptAssembler s;
//   s.nop().label("loop").load("ZEP00.SEQ").play();
//   s.let(5, ScriptAssembler::add(5, ScriptAssembler::number(1)));
//   s.ifVar(5, Cmp::Lt, 3, "loop").end();
//   std::vector<uint8_t> bytes = s.bytes();
//
// The calls encode what they are given: values the player refuses (a key code of 0x90, an IF
// variable 0) are written as they are, so that a script can show how the player refuses them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "script/comparison.h"

namespace projector {

// A record number, given directly or by a label.
class RecordRef {
 public:
  RecordRef(int number) : ref_(static_cast<uint16_t>(number)) {}  // NOLINT: implicit by design
  RecordRef(const char* label) : ref_(std::string(label)) {}      // NOLINT
  RecordRef(std::string label) : ref_(std::move(label)) {}        // NOLINT
  const std::variant<uint16_t, std::string>& ref() const { return ref_; }

 private:
  std::variant<uint16_t, std::string> ref_;
};

class ScriptAssembler {
 public:
  // A LET operand.
  struct Operand {
    enum class Kind { kNumber, kString, kVariable } kind;
    uint16_t number = 0;  // the number, or the variable number for kVariable
    std::string text;     // the string
  };
  // The right-hand side of a LET: form and operands.
  struct LetExpression {
    uint8_t form;       // 0 assign, 1 add or join, 2 subtract
    uint8_t firstCode;  // variable code of the first operand (0 for an assignment)
    Operand second;
  };

  // The kind byte of an IF or LET operand that names a variable. The player takes any nonzero
  // kind byte for a variable; this is the one the assembler writes.
  static constexpr uint8_t kVariableFollows = 1;

  static Operand number(uint16_t value) { return {Operand::Kind::kNumber, value, {}}; }
  static Operand string(std::string_view text) {
    return {Operand::Kind::kString, 0, std::string(text)};
  }
  static Operand variable(uint8_t n) { return {Operand::Kind::kVariable, n, {}}; }
  static LetExpression add(uint8_t a, Operand b) { return {1, variableCode(a), std::move(b)}; }
  static LetExpression subtract(uint8_t a, Operand b) { return {2, variableCode(a), std::move(b)}; }
  // LET names variables by twice their number.
  static uint8_t variableCode(uint8_t n) { return static_cast<uint8_t>(n * 2); }

  // Names the record that the next call adds.
  ScriptAssembler& label(std::string name);
  uint16_t nextRecordNumber() const { return static_cast<uint16_t>(records_.size() + 1); }

  ScriptAssembler& end();
  ScriptAssembler& nop();
  ScriptAssembler& load(std::string_view fileName);
  ScriptAssembler& play();
  ScriptAssembler& goTo(RecordRef target);
  ScriptAssembler& chain(std::string_view fileName);
  ScriptAssembler& preload(std::string_view fileName);
  ScriptAssembler& restore();
  ScriptAssembler& swap();
  ScriptAssembler& range(std::string_view label);

  ScriptAssembler& keyOn();
  ScriptAssembler& keyOff();
  ScriptAssembler& exitKeyOn();
  ScriptAssembler& exitKeyOff();
  ScriptAssembler& quitOn();
  ScriptAssembler& quitOff();
  ScriptAssembler& enable(uint16_t key);
  ScriptAssembler& disable(uint16_t key);
  // Jumps when a key event is pending and lastKey is `key` (0xFF: any key).
  ScriptAssembler& onKey(uint8_t key, RecordRef target);
  // Jumps when a key event is pending and eventCode is `code`.
  ScriptAssembler& onEvent(uint8_t code, RecordRef target);
  ScriptAssembler& speed(uint16_t value);
  // IF variable <cmp> number / IF variable <cmp> variable; variables by number (1..34).
  ScriptAssembler& ifVar(uint8_t variable, Cmp cmp, uint16_t value, RecordRef target);
  ScriptAssembler& ifVars(uint8_t variable, Cmp cmp, uint8_t other, RecordRef target);

  // LET variable := operand, or := the expression; the target by number (1..34).
  ScriptAssembler& let(uint8_t target, Operand value);
  ScriptAssembler& let(uint8_t target, LetExpression expression);
  // A LET with every byte given: target code, form, first operand code, and the second.
  ScriptAssembler& letCodes(uint8_t targetCode, uint8_t form, uint8_t firstCode, Operand second);

  // A record with any opcode and argument bytes.
  ScriptAssembler& record(uint8_t opcode, std::vector<uint8_t> arguments = {});

  // The script with every label resolved; nothing, with `error` set, when a label is unknown
  // or defined twice, or a record or operand does not fit its length field.
  std::optional<std::vector<uint8_t>> assemble(std::string& error) const;
  // The same, throwing std::invalid_argument on an error (for tests and fixed scripts).
  std::vector<uint8_t> bytes() const;

 private:
  struct Fixup {
    std::size_t offset;  // of the 16-bit number within the record's arguments
    std::string label;
  };
  struct Record {
    uint8_t opcode;
    std::vector<uint8_t> arguments;
    std::vector<Fixup> fixups;
  };
  Record& add(uint8_t opcode);
  void appendString(Record& r, std::string_view text);
  void appendNumber(Record& r, uint16_t value);
  void appendRecordNumber(Record& r, const RecordRef& target);
  void appendOperand(Record& r, const Operand& operand);

  std::vector<Record> records_;
  std::map<std::string, uint16_t> labels_;
  std::vector<std::string> errors_;
};

}  // namespace projector
