/*
 * Runs the script commands that decide which keys act on the show, the conditional jump IF, and
 * SPEED. The on/off switches are written twice: to p.keys, which lasts for the whole run, and to
 * the current bank's header, where ONKEY looks. ONKEY and IF jump by writing
 * p.interpreter.nextRecord; when their condition fails they leave it as it was.
 */
#include "interaction/enabled_keys.h"
#include "interaction/key_check.h"
#include "interaction/message_band.h"
#include "script/commands.h"
#include "script/comparison.h"
#include "script/projector.h"

namespace projector {
namespace {

// ONKEY: kind byte, key byte, record.
constexpr std::size_t kOnKeyKind = 0;
constexpr std::size_t kOnKeyKey = 1;
constexpr std::size_t kOnKeyRecord = 2;
constexpr uint8_t kOnKeyLastKeyKind = 0;

// IF: variable, comparison, value (tag 0 and a number, or a tag and a variable), record.
constexpr std::size_t kIfVariable = 0;
constexpr std::size_t kIfComparison = 1;
constexpr std::size_t kIfValueTag = 2;
constexpr std::size_t kIfValue = 3;
constexpr std::size_t kNumberBytes = 2;
constexpr std::size_t kVariableBytes = 1;
constexpr uint8_t kLiteralTag = 0;

constexpr uint8_t kSpeedAcceleratorOff = 1;

// Emptying the queue and zeroing both codes keeps an earlier key from being matched by its code
// after the switch. scriptKeysOn outlives the bank: resetSequenceState copies it into the next
// header that becomes current.
void setScriptKeys(Projector& p, bool on) {
  p.keys.scriptKeysOn = on;
  p.keyQueue.clear();
  SequenceHeader h = p.header();
  h.setInterruptListOn(on ? 1 : 0);
  h.setLastKey(0);
  h.setEventCode(0);
}

// ENABLE, DISABLE and SPEED look only at the low byte of their number.
uint8_t lowByteOfNumber(const RecordArgs& args) {
  return static_cast<uint8_t>(args.numberOperand(0) & 0xFF);
}

bool isInvalidListKey(uint8_t key) {
  return key > kHighestListedKey && key != kAllKeysValue;
}

// The 16-bit number of an IF variable, refusing a number that names no variable.
uint16_t ifVariable(Projector& p, uint8_t number) {
  if (!ScriptVariables::valid(number)) reportError(p.band, own_message::kNoSuchIfVariable);
  // The kind byte is not consulted, so a string variable yields its first two characters, low byte
  // first: "AB" gives 0x4241.
  return p.variables.number(number);
}

}  // namespace

void commandKeyOn(Projector& p, const RecordArgs&) {
  setScriptKeys(p, true);
}
void commandKeyOff(Projector& p, const RecordArgs&) {
  setScriptKeys(p, false);
}

void commandExitKeyOn(Projector& p, const RecordArgs&) {
  p.keys.scriptExitKeyActive = true;
  p.header().setLeaveKeyStops(1);
}
void commandExitKeyOff(Projector& p, const RecordArgs&) {
  p.keys.scriptExitKeyActive = false;
  p.header().setLeaveKeyStops(0);
}
void commandQuitOn(Projector& p, const RecordArgs&) {
  p.keys.scriptExitKeyQuits = true;
  p.header().setLeaveKeyExits(1);
}
void commandQuitOff(Projector& p, const RecordArgs&) {
  p.keys.scriptExitKeyQuits = false;
  p.header().setLeaveKeyExits(0);
}

void commandEnable(Projector& p, const RecordArgs& args) {
  const uint8_t key = lowByteOfNumber(args);
  if (key == kAllKeysValue) return enableEveryKey(p.keys.enabledKeys);
  if (isInvalidListKey(key)) reportError(p.band, message::kBadEnableKey);
  enableKey(p.keys.enabledKeys, key);
}

void commandDisable(Projector& p, const RecordArgs& args) {
  const uint8_t key = lowByteOfNumber(args);
  if (key == kAllKeysValue) return disableEveryKey(p.keys.enabledKeys);
  if (isInvalidListKey(key)) reportError(p.band, message::kBadDisableKey);
  disableKey(p.keys.enabledKeys, key);
}

// A match uses up the event, so a later ONKEY cannot jump on it again; a mismatch leaves it
// pending for the next ONKEY to test. With kind 0, key 0x41 and record 12, a pending last key of
// 0x41 makes record 12 the next one.
void commandOnKey(Projector& p, const RecordArgs& args) {
  if (!p.keys.keyEventPending) return;
  SequenceHeader h = p.header();
  if (h.interruptListOn() == 0 && h.leaveKeyStops() == 0) return;
  const uint8_t key = args.byte(kOnKeyKey);
  const bool holds = args.byte(kOnKeyKind) == kOnKeyLastKeyKind
                         ? key == kAnyKeyValue || key == h.lastKey()
                         : key == h.eventCode();
  if (!holds) return;
  h.setEventCode(0);
  h.setLastKey(0);
  p.keys.keyEventPending = false;
  p.interpreter.nextRecord = args.numberOperand(kOnKeyRecord);
}

void commandIf(Projector& p, const RecordArgs& args) {
  const uint16_t variable = ifVariable(p, args.byte(kIfVariable));
  const bool literal = args.byte(kIfValueTag) == kLiteralTag;
  const uint16_t value = literal ? args.word(kIfValue) : ifVariable(p, args.byte(kIfValue));
  // The record operand follows a value of varying size: it starts at 3 + 2 = 5 after a literal and
  // at 3 + 1 = 4 after a variable.
  const std::size_t record = kIfValue + (literal ? kNumberBytes : kVariableBytes);
  const std::optional<bool> holds = compareWithCode(args.byte(kIfComparison), variable, value);
  // An empty result is an error, unlike a comparison that is merely false, and must not reach the
  // dereference below.
  if (!holds) reportError(p.band, message::kBadIf);
  if (*holds) p.interpreter.nextRecord = args.numberOperand(record);
}

void commandSpeed(Projector& p, const RecordArgs& args) {
  if (lowByteOfNumber(args) == kSpeedAcceleratorOff)
    p.pacer.delays.speedSetting = p.pacer.delays.normalSpeed;
}

}  // namespace projector
