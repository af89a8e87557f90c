/*
 * Collects script records in memory and turns them into the script's bytes. Each command call adds
 * a record holding an opcode and its argument bytes; a jump to a label gets a zero number and a
 * note of where that number stands. Assembling lays out the records in the order they were added
 * and fills those places from the label table, so a label may be defined after the jump. Mistakes
 * met while adding are stored, so that calls can go on being chained, and the first of them makes
 * assembling fail.
 */
#include "authoring/script_assembler.h"

#include <limits>
#include <stdexcept>

#include "script/opcodes.h"
#include "script/record_args.h"

namespace projector {
namespace {

using script_record::kHeaderBytes;
using script_record::kOpcodeOffset;
constexpr std::size_t kMaxStringOperand = std::numeric_limits<uint8_t>::max();
constexpr uint8_t kNumberTag = 0;
constexpr uint8_t kOnKeyLastKey = 0;
constexpr uint8_t kOnKeyEventCode = 1;
constexpr uint8_t kLetAssign = 0;

// Low byte first: 0x1234 is written as 0x34, 0x12. The two bytes must already exist.
void putWord(std::vector<uint8_t>& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// A repeated name keeps its first record number, since emplace does not overwrite; the stored
// error later stops assemble.
ScriptAssembler& ScriptAssembler::label(std::string name) {
  if (!labels_.emplace(name, nextRecordNumber()).second)
    errors_.push_back("label \"" + name + "\" is defined twice");
  return *this;
}

// The reference holds until the next add, which may move the records; callers finish the arguments
// of one record before adding another.
ScriptAssembler::Record& ScriptAssembler::add(uint8_t opcode) {
  records_.push_back(Record{opcode, {}, {}});
  return records_.back();
}

void ScriptAssembler::appendString(Record& r, std::string_view text) {
  if (text.size() > kMaxStringOperand) {
    // The record was already added, so the size of the list is its number, counted from 1.
    errors_.push_back("record " + std::to_string(records_.size()) + ": a string of " +
                      std::to_string(text.size()) + " characters does not fit its length byte");
    // Cut so that the length byte agrees with the characters; assemble refuses the script anyway
    // because of the error.
    text = text.substr(0, kMaxStringOperand);
  }
  r.arguments.push_back(static_cast<uint8_t>(text.size()));
  r.arguments.insert(r.arguments.end(), text.begin(), text.end());
}

void ScriptAssembler::appendNumber(Record& r, uint16_t value) {
  r.arguments.push_back(kNumberTag);
  r.arguments.push_back(static_cast<uint8_t>(value & 0xFF));
  r.arguments.push_back(static_cast<uint8_t>(value >> 8));
}

void ScriptAssembler::appendRecordNumber(Record& r, const RecordRef& target) {
  if (const auto* number = std::get_if<uint16_t>(&target.ref())) return appendNumber(r, *number);
  // The number begins one byte after its tag. For onKey two bytes precede the tag, so the offset
  // is 3.
  r.fixups.push_back(Fixup{r.arguments.size() + 1, std::get<std::string>(target.ref())});
  appendNumber(r, 0);
}

// A number takes three bytes, a string its length plus one, a variable a single byte: V5 is
// written as 10. The caller writes the kind byte that tells a variable from a literal.
void ScriptAssembler::appendOperand(Record& r, const Operand& operand) {
  switch (operand.kind) {
    case Operand::Kind::kNumber:
      return appendNumber(r, operand.number);
    case Operand::Kind::kString:
      return appendString(r, operand.text);
    case Operand::Kind::kVariable:
      // The kind byte already said that a variable follows; the code is all that is left.
      r.arguments.push_back(variableCode(static_cast<uint8_t>(operand.number)));
      return;
  }
}

ScriptAssembler& ScriptAssembler::end() {
  add(opcode::kEndAlt);
  return *this;
}
ScriptAssembler& ScriptAssembler::nop() {
  add(opcode::kNop);
  return *this;
}
ScriptAssembler& ScriptAssembler::load(std::string_view fileName) {
  appendString(add(opcode::kLoad), fileName);
  return *this;
}
ScriptAssembler& ScriptAssembler::play() {
  add(opcode::kPlay);
  return *this;
}
ScriptAssembler& ScriptAssembler::goTo(RecordRef target) {
  appendRecordNumber(add(opcode::kGoto), target);
  return *this;
}
ScriptAssembler& ScriptAssembler::chain(std::string_view fileName) {
  appendString(add(opcode::kChain), fileName);
  return *this;
}
ScriptAssembler& ScriptAssembler::preload(std::string_view fileName) {
  appendString(add(opcode::kPreload), fileName);
  return *this;
}
ScriptAssembler& ScriptAssembler::restore() {
  add(opcode::kRestore);
  return *this;
}
ScriptAssembler& ScriptAssembler::swap() {
  add(opcode::kSwap);
  return *this;
}
ScriptAssembler& ScriptAssembler::range(std::string_view rangeLabel) {
  appendString(add(opcode::kRange), rangeLabel);
  return *this;
}

ScriptAssembler& ScriptAssembler::keyOn() {
  add(opcode::kKeyOn);
  return *this;
}
ScriptAssembler& ScriptAssembler::keyOff() {
  add(opcode::kKeyOff);
  return *this;
}
ScriptAssembler& ScriptAssembler::exitKeyOn() {
  add(opcode::kExitKeyOn);
  return *this;
}
ScriptAssembler& ScriptAssembler::exitKeyOff() {
  add(opcode::kExitKeyOff);
  return *this;
}
ScriptAssembler& ScriptAssembler::quitOn() {
  add(opcode::kQuitOn);
  return *this;
}
ScriptAssembler& ScriptAssembler::quitOff() {
  add(opcode::kQuitOff);
  return *this;
}
ScriptAssembler& ScriptAssembler::enable(uint16_t key) {
  appendNumber(add(opcode::kEnable), key);
  return *this;
}
ScriptAssembler& ScriptAssembler::disable(uint16_t key) {
  appendNumber(add(opcode::kDisable), key);
  return *this;
}

ScriptAssembler& ScriptAssembler::onKey(uint8_t key, RecordRef target) {
  Record& r = add(opcode::kOnKey);
  r.arguments = {kOnKeyLastKey, key};
  appendRecordNumber(r, target);
  return *this;
}
ScriptAssembler& ScriptAssembler::onEvent(uint8_t code, RecordRef target) {
  Record& r = add(opcode::kOnKey);
  r.arguments = {kOnKeyEventCode, code};
  appendRecordNumber(r, target);
  return *this;
}
ScriptAssembler& ScriptAssembler::speed(uint16_t value) {
  appendNumber(add(opcode::kSpeed), value);
  return *this;
}

// IF names its variables by plain number, where LET takes twice the number. Comparing V5 with 3
// gives 8 argument bytes: 5, the comparison, 0, 3, 0, then the tag and number of the target.
ScriptAssembler& ScriptAssembler::ifVar(uint8_t variable, Cmp cmp, uint16_t value,
                                        RecordRef target) {
  Record& r = add(opcode::kIf);
  r.arguments = {variable, static_cast<uint8_t>(cmp)};
  appendNumber(r, value);
  appendRecordNumber(r, target);
  return *this;
}
ScriptAssembler& ScriptAssembler::ifVars(uint8_t variable, Cmp cmp, uint8_t other,
                                         RecordRef target) {
  Record& r = add(opcode::kIf);
  // The kind byte is followed straight by the other variable's number, without a tag, so this form
  // is a byte shorter, 7 in all.
  r.arguments = {variable, static_cast<uint8_t>(cmp), kVariableFollows, other};
  appendRecordNumber(r, target);
  return *this;
}

ScriptAssembler& ScriptAssembler::let(uint8_t target, Operand value) {
  return letCodes(variableCode(target), kLetAssign, 0, std::move(value));
}
ScriptAssembler& ScriptAssembler::let(uint8_t target, LetExpression expression) {
  return letCodes(variableCode(target), expression.form, expression.firstCode,
                  std::move(expression.second));
}
// V5 := V5 + 1 becomes 10, 1, 10, 0, 0, 1, 0: the target code, the form, the first code, the
// literal mark, then the tagged number.
ScriptAssembler& ScriptAssembler::letCodes(uint8_t targetCode, uint8_t form, uint8_t firstCode,
                                           Operand second) {
  Record& r = add(opcode::kLet);
  const bool literal = second.kind != Operand::Kind::kVariable;
  r.arguments = {targetCode, form, firstCode, literal ? uint8_t{0} : kVariableFollows};
  appendOperand(r, second);
  return *this;
}

// The arguments are taken as they are, without fixups, so a jump written this way needs its record
// number in the bytes.
ScriptAssembler& ScriptAssembler::record(uint8_t opcode, std::vector<uint8_t> arguments) {
  add(opcode).arguments = std::move(arguments);
  return *this;
}

std::optional<std::vector<uint8_t>> ScriptAssembler::assemble(std::string& error) const {
  if (!errors_.empty()) {
    error = errors_.front();
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  for (std::size_t n = 0; n < records_.size(); ++n) {
    const Record& r = records_[n];
    const std::size_t length = kHeaderBytes + r.arguments.size();
    if (length > std::numeric_limits<uint16_t>::max()) {
      error = "record " + std::to_string(n + 1) + " is longer than its length word can say";
      return std::nullopt;
    }
    const std::size_t start = out.size();
    out.resize(start + kHeaderBytes);
    putWord(out, start, static_cast<uint16_t>(length));
    out[start + kOpcodeOffset] = r.opcode;
    out.insert(out.end(), r.arguments.begin(), r.arguments.end());
    // The label's number is written over the zero that held its place; the offset counts from the
    // start of the arguments, hence the header is added.
    for (const Fixup& f : r.fixups) {
      const auto found = labels_.find(f.label);
      if (found == labels_.end()) {
        error = "record " + std::to_string(n + 1) + ": unknown label \"" + f.label + "\"";
        return std::nullopt;
      }
      putWord(out, start + kHeaderBytes + f.offset, found->second);
    }
  }
  return out;
}

std::vector<uint8_t> ScriptAssembler::bytes() const {
  std::string error;
  std::optional<std::vector<uint8_t>> out = assemble(error);
  if (!out) throw std::invalid_argument(error);
  return *std::move(out);
}

}  // namespace projector
