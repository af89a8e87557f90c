/*
 * Carries out LET, which assigns, adds, joins or subtracts script variables. commandLet resolves
 * the target and picks the form; the form's function reads its operands as Value copies, checks
 * their kinds and sizes, and only then writes the target slot. Because operands are copies, the
 * target may also be one of them. For targets above the free variables the work is bracketed by
 * publishSequenceVariables and applySequenceVariables, which carry the values from the header and
 * back to it.
 */
#include <algorithm>
#include <array>
#include <optional>

#include "interaction/message_band.h"
#include "script/commands.h"
#include "script/projector.h"
#include "script/sequence_variables.h"

namespace projector {
namespace {

// LET arguments: target code, form, first operand code, second operand kind, second operand.
constexpr std::size_t kTarget = 0;
constexpr std::size_t kForm = 1;
constexpr std::size_t kFirstOperand = 2;
constexpr std::size_t kSecondKind = 3;
constexpr std::size_t kSecondOperand = 4;
constexpr uint8_t kSecondIsLiteral = 0;
constexpr uint8_t kNumberLiteralTag = 0;

constexpr uint8_t kAssign = 0;
constexpr uint8_t kAddOrJoin = 1;
constexpr uint8_t kSubtract = 2;

// Variable codes are twice the variable number; codes above the free ones name the
// variables that mirror the sequence header.
constexpr uint8_t codeOf(int variable) {
  return static_cast<uint8_t>(variable * 2);
}
// kFirst is 27, so this is 26 * 2 = 52. Codes from 54 up to the highest, 68, take the round trip
// through the header.
constexpr uint8_t kLastScriptVariableCode = codeOf(sequence_variable::kFirst - 1);
constexpr uint8_t kFrameCountCode = codeOf(sequence_variable::kFrameCount);
constexpr uint8_t kCurrentFrameCode = codeOf(sequence_variable::kCurrentFrame);
constexpr uint8_t kHighestVariableCode = codeOf(ScriptVariables::kCount);

// The longest join: its length and the length byte must stay within a slot.
constexpr std::size_t kMaxJoinedString = ScriptVariables::kMaxString - 1;

// A LET operand: a number, or a string of up to 255 characters (a literal may be longer than
// a slot holds; it is refused before it is stored).
struct Value {
  bool isString = false;
  uint16_t number = 0;
  std::size_t length = 0;
  std::array<uint8_t, 255> characters{};
};

// Code 54 gives variable 27; 0, an odd code such as 55, and anything above 68 give nothing. slot()
// does no bounds check of its own, so codes from a record have to pass through here first.
std::optional<int> variableOfCode(uint8_t code) {
  if (code == 0 || code % 2 != 0 || code > kHighestVariableCode) return std::nullopt;
  return code / 2;
}

int namedVariable(Projector& p, uint8_t code) {
  const std::optional<int> variable = variableOfCode(code);
  if (!variable) reportError(p.band, own_message::kNoSuchLetVariable);
  return *variable;
}

Value valueOf(const ScriptVariables& variables, int variable) {
  Value v;
  const ScriptVariables::Slot& slot = variables.slot(variable);
  v.isString = variables.isString(variable);
  // For a string this number is just its first two characters, so callers must look at isString
  // before using it.
  v.number = variables.number(variable);
  if (v.isString) {
    // The limit of 80 keeps the copy inside the 81-byte slot whatever its length byte says.
    v.length = std::min<std::size_t>(slot[0], ScriptVariables::kMaxString);
    std::copy_n(slot.begin() + 1, v.length, v.characters.begin());
  }
  return v;
}

// The second operand: a literal in the record, or the value of the variable it names.
Value secondOperand(Projector& p, const RecordArgs& args, bool& isLiteral) {
  isLiteral = args.byte(kSecondKind) == kSecondIsLiteral;
  if (!isLiteral) return valueOf(p.variables, namedVariable(p, args.byte(kSecondOperand)));
  Value v;
  const uint8_t first = args.byte(kSecondOperand);
  // The first byte is both tag and length: 0, 0x2C, 0x01 is the number 300, while 2, 'H', 'I' is
  // the string "HI". A string literal therefore has at least one character.
  if (first == kNumberLiteralTag) {
    v.number = args.word(kSecondOperand + 1);
    return v;
  }
  v.isString = true;
  v.length = first;
  for (std::size_t i = 0; i < v.length; ++i) v.characters[i] = args.byte(kSecondOperand + 1 + i);
  return v;
}

// A number 0 counts as empty, which is also how a slot starts out, so a string may take its place.
bool holdsNonZeroNumber(const ScriptVariables& variables, int variable) {
  return !variables.isString(variable) && variables.number(variable) != 0;
}

// The callers must have checked the total length, since nothing here stops a write past the slot.
// Byte 0 becomes the length and thereby marks the slot as a string; characters beyond the new text
// keep their old values.
void storeString(ScriptVariables& variables, int variable, const Value& a, const Value* b) {
  ScriptVariables::Slot& slot = variables.slot(variable);
  const std::size_t tail = b ? b->length : 0;
  slot[0] = static_cast<uint8_t>(a.length + tail);
  std::copy_n(a.characters.begin(), a.length, slot.begin() + 1);
  if (b)
    std::copy_n(b->characters.begin(), tail,
                slot.begin() + 1 + static_cast<std::ptrdiff_t>(a.length));
}

void store(ScriptVariables& variables, int variable, const Value& v) {
  if (v.isString) return storeString(variables, variable, v, nullptr);
  variables.setNumber(variable, v.number);
}

void assign(Projector& p, const RecordArgs& args, int target) {
  // An assignment takes its value from the second operand alone, so the first operand's code has
  // to be 0.
  if (args.byte(kFirstOperand) != 0) reportError(p.band, message::kNumberAndString);
  bool literal = false;
  const Value b = secondOperand(p, args, literal);
  if (b.isString && holdsNonZeroNumber(p.variables, target))
    reportError(p.band, message::kNumberAndString);
  if (b.isString && b.length > ScriptVariables::kMaxString)
    reportError(p.band, message::kStringTooLong);
  store(p.variables, target, b);
}

void addOrJoin(Projector& p, const RecordArgs& args, int target) {
  const Value a = valueOf(p.variables, namedVariable(p, args.byte(kFirstOperand)));
  bool literal = false;
  const Value b = secondOperand(p, args, literal);
  if (!b.isString) {
    if (a.isString) reportError(p.band, message::kNumberAndString);
    // The sum wraps at 16 bits: 65535 + 2 stores 1.
    p.variables.setNumber(target, static_cast<uint16_t>(a.number + b.number));
    return;
  }
  // Only a join with a literal looks at what the target held before.
  if (literal && holdsNonZeroNumber(p.variables, target))
    reportError(p.band, message::kNumberAndString);
  if (!a.isString) reportError(p.band, message::kNumberAndString);
  // A join may reach 79 characters, one fewer than an assignment accepts: 40 + 39 passes, 40 + 40
  // is refused.
  if (a.length + b.length > kMaxJoinedString) reportError(p.band, message::kStringTooLong);
  storeString(p.variables, target, a, &b);
}

void subtract(Projector& p, const RecordArgs& args, int target) {
  const Value a = valueOf(p.variables, namedVariable(p, args.byte(kFirstOperand)));
  bool literal = false;
  const Value b = secondOperand(p, args, literal);
  if (a.isString || b.isString) reportError(p.band, message::kSubtractString);
  // Unlike addition, subtraction does not wrap: 5 - 5 stores 0, but 5 - 6 is an error.
  if (b.number > a.number) reportError(p.band, message::kSubtractTooBig);
  p.variables.setNumber(target, static_cast<uint16_t>(a.number - b.number));
}

}  // namespace

void commandLet(Projector& p, const RecordArgs& args) {
  const uint8_t targetCode = args.byte(kTarget);
  if (targetCode == kCurrentFrameCode) reportError(p.band, message::kCurrentFrameFixed);
  if (targetCode == kFrameCountCode) reportError(p.band, message::kFrameCountFixed);
  const int target = namedVariable(p, targetCode);
  const bool mirrorsHeader = targetCode > kLastScriptVariableCode;
  // applySequenceVariables writes all the mirrored fields back, not just the target, so the
  // mirrors must first be brought up to date or old values would overwrite the header. For a free
  // target this is skipped, and mirrored operands give what was last published.
  if (mirrorsHeader) publishSequenceVariables(p);

  switch (args.byte(kForm)) {
    case kAssign:
      assign(p, args, target);
      break;
    case kAddOrJoin:
      addOrJoin(p, args, target);
      break;
    case kSubtract:
      subtract(p, args, target);
      break;
    default:
      reportError(p.band, message::kBadLet);
  }

  // This also clamps the play range: in a sequence of 42 frames, setting variable 28 to 50 leaves
  // 42 in both variable and header.
  if (mirrorsHeader) applySequenceVariables(p);
}

}  // namespace projector
