#include "authoring/script_text.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "authoring/script_assembler.h"
#include "authoring/text_lines.h"
#include "authoring/text_numbers.h"
#include "host/dos_name.h"
#include "interaction/enabled_keys.h"
#include "interaction/file_loading.h"
#include "interaction/message_band.h"
#include "script/opcodes.h"
#include "script/record_args.h"

namespace projector::authoring {
namespace {

using script_record::kHeaderBytes;
using script_record::kOpcodeOffset;

// Carries a message about the text up to compileScript, which catches it and adds the line number;
// it does not leave this file.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& message) {
  throw Failure(message);
}

// Two spellings are read for equal and for unequal; comparisonText writes back one of them, = and
// <>.
const std::map<std::string, Cmp> kComparisons = {{"=", Cmp::Eq},  {"==", Cmp::Eq}, {"<=", Cmp::Le},
                                                 {"<", Cmp::Lt},  {">=", Cmp::Ge}, {">", Cmp::Gt},
                                                 {"<>", Cmp::Ne}, {"!=", Cmp::Ne}};

// The code comes from script bytes and may be a value that names no comparison; it then falls past
// the switch to the empty text, which describe takes as no match.
std::string comparisonText(uint8_t code) {
  switch (static_cast<Cmp>(code)) {
    case Cmp::Eq:
      return "=";
    case Cmp::Le:
      return "<=";
    case Cmp::Lt:
      return "<";
    case Cmp::Ge:
      return ">=";
    case Cmp::Gt:
      return ">";
    case Cmp::Ne:
      return "<>";
  }
  return "";
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

struct Token {
  std::string text;
  bool quoted = false;
};

// Cuts a line into words, quoted texts and signs. V5=V5+1 gives V5, =, V5, +, 1, and V5<=3 gives
// V5, <=, 3. A # begins a comment where a token could start, and is an ordinary character inside a
// word or quotes.
std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) fail("a quoted text has no closing quote");
      // The quotes are dropped and nothing in between is interpreted, so a text can hold blanks
      // and # but no quote.
      tokens.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
      i = end + 1;
      continue;
    }
    // Comparison and arithmetic signs stand alone even when written without blanks.
    static const std::string kSigns = "=<>!+-";
    std::string word;
    if (kSigns.find(line[i]) != std::string::npos &&
        !(line[i] == '-' && i + 1 < line.size() &&
          std::isdigit(static_cast<unsigned char>(line[i + 1])) && !tokens.empty() &&
          tokens.back().text != "V")) {
      while (i < line.size() && kSigns.find(line[i]) != std::string::npos && word.size() < 2)
        word.push_back(line[i++]);
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
             line[i] != '"' && std::string("=<>!+").find(line[i]) == std::string::npos)
        word.push_back(line[i++]);
    }
    tokens.push_back({word, false});
  }
  return tokens;
}

// Fails the line unless the text gives a number from low to high, both included; the callers'
// casts to 8 or 16 bits rely on that range.
long numberIn(const std::string& t, const std::string& what, long low, long high) {
  const auto v = numberOfText(t);
  if (!v || *v < low || *v > high)
    fail(what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not '" + t + "'");
  return *v;
}

// The highest variable number a text names: a LET code, twice the number, must fit a byte.
constexpr int kHighestVariableText = 127;

// A variable: V5 (or plain 5 where only a variable can stand).
std::optional<uint8_t> variableOf(const std::string& t, bool plainAllowed) {
  // V5 and v5 are the same. 127 is the last number taken, because its LET code 254 still fits a
  // byte where 128 would need 256. Numbers with no real variable behind them, such as 0 or 35,
  // pass here and get a warning from checkVariable.
  std::string s = upper(t);
  if (!s.empty() && s[0] == 'V')
    s = s.substr(1);
  else if (!plainAllowed)
    return std::nullopt;
  const auto v = numberOfText(s);
  if (!v || *v < 0 || *v > kHighestVariableText) return std::nullopt;
  return static_cast<uint8_t>(*v);
}

// The parameter is wider than a byte so that the stream writes digits and not a character: 144
// gives 0x90. The prefix is plain text, so the uppercase setting does not change its x.
std::string hex(unsigned v) {
  std::ostringstream o;
  o << "0x" << std::uppercase << std::hex << v;
  return o.str();
}

// Holds the state of one compilation: line is called for each line in text order, then finish
// once. at_ walks over the tokens of the current line, and the helpers that take a token move it
// on, so the order in which they are called is the grammar of a command.
class Compiler {
 public:
  void line(int number, std::vector<Token> tokens) {
    lineNumber_ = number;
    tokens_ = std::move(tokens);
    at_ = 0;
    if (tokens_.empty()) return;
    // "name:" labels the next record.
    if (!tokens_[0].quoted && tokens_[0].text.size() > 1 && tokens_[0].text.back() == ':') {
      std::string name = tokens_[0].text.substr(0, tokens_[0].text.size() - 1);
      // Checked here as well as in the assembler, so that the error belongs to the line of the
      // second definition. Label names keep their case, unlike commands.
      if (labels_.count(name)) fail("the label '" + name + "' is defined twice");
      labels_[name] = number;
      labelRecords_[name] = s_.nextRecordNumber();
      s_.label(name);
      ++at_;
      if (at_ == tokens_.size()) return;
    }
    const uint16_t record = s_.nextRecordNumber();
    const std::string command = upper(next("a command").text);
    commandLine(command);
    // Keeps recordLines_ in step with the records: entry n - 1 is the line of record n. Lines that
    // add no record leave it alone.
    if (s_.nextRecordNumber() != record) recordLines_.push_back(number);
  }

  std::vector<ScriptWarning> warnings;

 private:
  void commandLine(const std::string& command) {
    if (command == "NOP")
      s_.nop();
    else if (command == "END")
      s_.end();
    else if (command == "LOAD")
      s_.load(fileName(command));
    else if (command == "CHAIN")
      s_.chain(fileName(command));
    else if (command == "PRELOAD")
      s_.preload(fileName(command));
    else if (command == "RANGE")
      s_.range(rangeLabel());
    else if (command == "PLAY")
      s_.play();
    else if (command == "RESTORE")
      s_.restore();
    else if (command == "SWAP")
      s_.swap();
    else if (command == "GOTO")
      s_.goTo(target());
    else if (command == "KEYON")
      s_.keyOn();
    else if (command == "KEYOFF")
      s_.keyOff();
    else if (command == "EXITKEYON")
      s_.exitKeyOn();
    else if (command == "EXITKEYOFF")
      s_.exitKeyOff();
    else if (command == "QUITON")
      s_.quitOn();
    else if (command == "QUITOFF")
      s_.quitOff();
    else if (command == "ENABLE")
      s_.enable(listedKey(command));
    else if (command == "DISABLE")
      s_.disable(listedKey(command));
    else if (command == "SPEED")
      s_.speed(static_cast<uint16_t>(numberIn(next("a value").text, "SPEED", 0, 65535)));
    else if (command == "ONKEY")
      onKey();
    else if (command == "ONEVENT")
      onEvent();
    else if (command == "IF")
      ifCommand();
    else if (command == "LET")
      let();
    else if (command == "RECORD")
      raw();
    else
      fail("unknown command '" + tokens_[at_ - 1].text + "'");
    if (at_ < tokens_.size()) fail("unexpected '" + tokens_[at_].text + "' after the command");
  }

 public:
  std::vector<uint8_t> finish() {
    lineNumber_ = 0;
    for (const auto& [name, line] : uses_)
      if (!labels_.count(name)) {
        lineNumber_ = line;
        fail("no label named '" + name + "'");
      }
    std::string error;
    auto bytes = s_.assemble(error);
    if (!bytes) fail(error);
    if (bytes->size() > kScriptAreaBytes)
      fail("the script has " + std::to_string(bytes->size()) + " bytes; the script area holds " +
           std::to_string(kScriptAreaBytes));
    warnAboutTheWhole(*bytes);
    // Warnings about the whole script are added after those of single lines, so they are sorted
    // into line order; the stable sort keeps the order of two on the same line.
    std::stable_sort(
        warnings.begin(), warnings.end(),
        [](const ScriptWarning& a, const ScriptWarning& b) { return a.line < b.line; });
    return *bytes;
  }

  int lineNumber() const { return lineNumber_; }

 private:
  static constexpr std::size_t kScriptAreaBytes = 8007;
  static constexpr int kVariables = 34;
  static constexpr std::size_t kRangeLabelChars = 7;
  static constexpr std::size_t kLongestString = 80;

  void warn(std::string message) { warnings.push_back({lineNumber_, std::move(message)}); }

  // What the player will make of a name, by its own steps: the name is copied into the 8.3
  // buffer (a field it runs past ends the show), the extension decides whether anything loads
  // (only an upper-case S), and the file service refuses what DOS would refuse.
  std::string fileName(const std::string& command) {
    // Each name gets at most one warning, the first that applies, and is returned as written in
    // every case.
    const std::string name = quoted("a file name");
    const std::string said = command + " \"" + name + "\"";
    FileNameBuffer buffer;
    if (const auto refused =
            copyFileName(buffer, {reinterpret_cast<const uint8_t*>(name.data()), name.size()})) {
      warn(said + " is no DOS name (8 characters, a point, 3 more; every point starts the " +
           "extension again): the player ends the show with \"" + ownMessageText(*refused) + "\"");
      return name;
    }
    // Tested before the extension, so that a name such as first.seq gets the advice to use
    // capitals and not the one about extensions.
    if (name != upper(name)) {
      warn(said + " is in lower case; the player takes names as written " +
           "and loads only upper-case extensions: write \"" + upper(name) + "\"");
      return name;
    }
    if (loadKindOf(buffer) == LoadKind::kNothing) {
      warn(said + " loads nothing: only an extension beginning with S " +
           "loads a file (SEQ a sequence, SH? a show script)");
      return name;
    }
    const auto withoutDrive = [](std::string_view n) {
      return n.size() >= 2 && n[1] == ':' ? n.substr(2) : n;
    };
    const std::string opened = nameToOpen(buffer);
    const std::string_view asked = withoutDrive(opened);
    if (asked.find_first_of("/\\") != std::string_view::npos) {
      warn(said + ": the player refuses a name with a folder in it " +
           "(ILLEGAL CHARACTER); put the file in the show folder and name it alone");
    } else if (!legalDosName(asked)) {
      warn(said + ": the player refuses it with \"ILLEGAL CHARACTER\" (a DOS name has a " +
           "stem, and no blank and none of \" * + , / : ; < = > ? [ \\ ] |)");
    } else if (asked != withoutDrive(name)) {
      warn(said + " opens " + std::string(asked) + ": a blank ends the name, every point " +
           "starts the extension again, and an extension beginning with S is SEQ");
    }
    return name;
  }
  std::string rangeLabel() {
    const std::string label = quoted("a label");
    if (label.size() > kRangeLabelChars)
      warn("RANGE \"" + label + "\": a range label has at most 7 characters, as label frames do");
    return label;
  }
  uint16_t listedKey(const std::string& command) {
    const uint16_t k = key();
    constexpr uint16_t kFirstRefused = 0x81, kLastRefused = 0xFE;
    // Judges the low byte alone: 0x190 is warned about because its low byte is 0x90. The number is
    // still written in full.
    if ((k & 0xFF) >= kFirstRefused && (k & 0xFF) <= kLastRefused)
      warn(command + " " + hex(k) + ": the player refuses key values 0x81 to 0xFE (\"invalid " +
           "key value in " + command + " command\"); scan codes go up to 0x80, ALL is every key");
    return k;
  }
  // A warning and no error: V0 or V35 is written as asked, and the script can still compile.
  void checkVariable(uint8_t v) {
    if (v < 1 || v > kVariables)
      warn("there is no variable V" + std::to_string(v) + " (variables are V1 to V34)");
  }

  // The warnings that need the whole script: its first and last records, labels and jumps.
  void warnAboutTheWhole(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> opcodes;
    // Walks the assembled records by their length words. Each length includes the header, so the
    // walk moves on with every step and stops at the end of the bytes.
    for (std::size_t offset = 0; offset + kHeaderBytes <= bytes.size();) {
      opcodes.push_back(bytes[offset + kOpcodeOffset]);
      offset += static_cast<std::size_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    if (opcodes.empty() || recordLines_.size() != opcodes.size()) {
      if (opcodes.empty()) warnings.push_back({0, "the script has no records"});
      return;
    }
    const auto known = [](uint8_t code) {
      const auto info = findOpcode(code);
      return info && (info->handler || isEndOpcode(code));
    };
    if (opcodes.front() != opcode::kNop && known(opcodes.front()))
      warnings.push_back(
          {recordLines_.front(),
           "record 1 runs only when a CHAIN reaches it: a script started by --script or as the "
           "first show runs from record 2; begin the script with NOP"});
    const uint8_t last = opcodes.back();
    if (!isEndOpcode(last) && last != opcode::kGoto && last != opcode::kChain)
      warnings.push_back({recordLines_.back(),
                          "the script does not end with END or GOTO: after its last record the "
                          "player runs on into what the script area held before"});
    const std::size_t count = opcodes.size();
    for (const auto& [name, line] : labels_) {
      const bool used = uses_.count(name) != 0;
      if (!used) warnings.push_back({line, "the label '" + name + "' is never used"});
      // A label with no command after it names a record that does not exist: with 4 records it
      // stands for 5.
      if (used && labelRecords_[name] > count)
        warnings.push_back({line, "the label '" + name +
                                      "' comes after the last record: a jump to it ends the show"});
    }
    // Numbers above the last record can be found only now, since a jump may come before the record
    // it names is written.
    for (const auto& [target, line] : numberJumps_)
      if (target > count)
        warnings.push_back({line, "a jump to record " + std::to_string(target) +
                                      ", but the script has " + std::to_string(count) +
                                      " records: the jump ends the show"});
  }

  // Takes one token and moves on. The reference points into tokens_, which stays unchanged until
  // the next line is compiled.
  const Token& next(const std::string& what) {
    if (at_ >= tokens_.size()) fail("'" + tokens_[0].text + "' needs " + what);
    return tokens_[at_++];
  }
  std::string quoted(const std::string& what) {
    const Token& t = next(what + " in double quotes");
    if (!t.quoted) fail(what + " is written in double quotes, as \"ZEP00.SEQ\"");
    return t.text;
  }
  // A text that reads as a number is a record number. Anything else is a label, which may be
  // defined further down, so it is merely noted here and looked up in finish.
  RecordRef target() {
    const Token& t = next("a record number or a label");
    if (const auto n = numberOfText(t.text)) {
      if (*n < 1 || *n > 65535) fail("a record number is from 1 to 65535");
      numberJumps_.emplace_back(static_cast<std::size_t>(*n), lineNumber_);
      return static_cast<int>(*n);
    }
    uses_.emplace(t.text, lineNumber_);
    return t.text;
  }
  void expectWord(const std::string& word) {
    const Token& t = next("'" + word + "'");
    if (upper(t.text) != word) fail("expected '" + word + "', not '" + t.text + "'");
  }
  uint16_t key() {
    const std::string t = upper(next("a key code or ALL").text);
    if (t == "ALL") return kAllKeysValue;
    return static_cast<uint16_t>(numberIn(t, "a key code", 0, 65535));
  }
  void onKey() {
    const std::string t = upper(next("a key code or ANY").text);
    const uint8_t k =
        t == "ANY" ? kAnyKeyValue : static_cast<uint8_t>(numberIn(t, "a key code", 0, 255));
    expectWord("GOTO");
    s_.onKey(k, target());
  }
  void onEvent() {
    const auto code =
        static_cast<uint8_t>(numberIn(next("an event code").text, "an event code", 0, 255));
    expectWord("GOTO");
    s_.onEvent(code, target());
  }
  void ifCommand() {
    const std::string& v = next("a variable").text;
    const auto variable = variableOf(v, true);
    if (!variable) fail("IF compares a variable, such as 5 or V5, not '" + v + "'");
    checkVariable(*variable);
    const std::string& sign = next("a comparison").text;
    const auto cmp = kComparisons.find(sign);
    if (cmp == kComparisons.end()) fail("unknown comparison '" + sign + "' (use = <> < <= > >=)");
    const std::string& value = next("a value").text;
    // A leading V is needed for a variable on this side, so 5 on the right is the number five,
    // while 5 on the left is V5.
    std::optional<uint8_t> other = variableOf(value, false);
    if (other) checkVariable(*other);
    expectWord("GOTO");
    const RecordRef to = target();
    if (other)
      s_.ifVars(*variable, cmp->second, *other, to);
    else
      s_.ifVar(*variable, cmp->second,
               static_cast<uint16_t>(numberIn(value, "the value", 0, 65535)), to);
  }
  // Quotes decide first, then a leading V, and the rest has to be a number from 0 to 65535. A
  // string longer than 80 characters is warned about here; one over 255 stops the compilation in
  // finish, because of its length byte.
  ScriptAssembler::Operand operand() {
    const Token& t = next("a number, a \"string\" or a variable");
    if (t.quoted) {
      if (t.text.size() > kLongestString)
        warn("a string of " + std::to_string(t.text.size()) +
             " characters: the player refuses strings over 80 (\"STRING IS TOO LONG\")");
      return ScriptAssembler::string(t.text);
    }
    if (const auto v = variableOf(t.text, false)) {
      checkVariable(*v);
      return ScriptAssembler::variable(*v);
    }
    return ScriptAssembler::number(static_cast<uint16_t>(numberIn(t.text, "a number", 0, 65535)));
  }
  void let() {
    const std::string& t = next("a variable").text;
    const auto target = variableOf(t, true);
    if (!target) fail("LET assigns to a variable, such as V5, not '" + t + "'");
    checkVariable(*target);
    constexpr uint8_t kFrameCount = 29, kCurrentFrame = 30;
    if (*target == kFrameCount)
      warn(
          "LET V29: the frame count cannot be changed; the player stops with \"YOU CAN'T "
          "CHANGE THE LAST FRAME\"");
    if (*target == kCurrentFrame)
      warn(
          "LET V30: the current frame cannot be changed; the player stops with \"YOU CAN'T "
          "CHANGE THE CURRENT FRAME #\"");
    expectWord("=");
    // Read before it is known whether a sign follows: V5 = 3 ends here, V5 = V6 + 3 goes on.
    const ScriptAssembler::Operand first = operand();
    if (at_ == tokens_.size()) {
      s_.let(*target, first);
      return;
    }
    const std::string sign = next("+ or -").text;
    if (sign != "+" && sign != "-")
      fail("LET joins with + or subtracts with -, not '" + sign + "'");
    // The record has room for a variable code as first operand and for nothing else, so 3 + V5 is
    // refused while V5 + 3 is taken.
    if (first.kind != ScriptAssembler::Operand::Kind::kVariable)
      fail("the first operand of + or - is a variable, such as V5");
    const auto a = static_cast<uint8_t>(first.number);
    s_.let(*target, sign == "+" ? ScriptAssembler::add(a, operand())
                                : ScriptAssembler::subtract(a, operand()));
  }
  // Writes the bytes as given, with no check of what they mean, so a record that has no readable
  // form can still be written down and compiled. A jump inside it is not checked against the
  // number of records.
  void raw() {
    const auto opcode = static_cast<uint8_t>(numberIn(next("an opcode").text, "an opcode", 0, 255));
    std::vector<uint8_t> arguments;
    while (at_ < tokens_.size())
      arguments.push_back(static_cast<uint8_t>(numberIn(tokens_[at_++].text, "a byte", 0, 255)));
    s_.record(opcode, std::move(arguments));
  }

  ScriptAssembler s_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int lineNumber_ = 0;
  std::map<std::string, int> labels_;
  std::map<std::string, std::size_t> labelRecords_;
  std::multimap<std::string, int> uses_;
  std::vector<std::pair<std::size_t, int>> numberJumps_;  // a record number and its line
  std::vector<int> recordLines_;                          // the line of each record
};

// ---- decompiling ----

// A string operand in quotes, or nothing when a quote or a character that is not printable
// would make the text read back differently.
std::optional<std::string> quotedText(std::span<const uint8_t> bytes) {
  constexpr uint8_t kFirstPrintable = 0x20;
  constexpr uint8_t kLastPrintable = 0x7E;
  std::string s = "\"";
  for (uint8_t b : bytes) {
    if (b == '"' || b < kFirstPrintable || b > kLastPrintable) return std::nullopt;
    s.push_back(static_cast<char>(b));
  }
  return s + "\"";
}

// The readable form of one record's command, or nothing when its bytes do not fit the form
// (then it is written as RECORD).
using TargetText = std::function<std::string(unsigned)>;

std::optional<std::string> describe(uint8_t code, std::span<const uint8_t> a,
                                    const TargetText& target) {
  const auto word = [&](std::size_t i) { return static_cast<unsigned>(a[i] | (a[i + 1] << 8)); };
  const auto stringArg = [&](const char* name) -> std::optional<std::string> {
    // The length byte has to account for the whole rest: 3 followed by three characters fits, 3
    // followed by four does not.
    if (a.empty() || a.size() != 1u + a[0]) return std::nullopt;
    const std::optional<std::string> text = quotedText(a.subspan(1));
    if (!text) return std::nullopt;
    return std::string(name) + " " + *text;
  };
  const auto bare = [&](const char* name) -> std::optional<std::string> {
    if (!a.empty()) return std::nullopt;
    return std::string(name);
  };
  const auto numberArg = [&](std::size_t at) { return a.size() == at + 3 && a[at] == 0; };
  // Record 0 is no record a text can name (a jump there ends the show): such a record keeps its
  // bytes as RECORD, so that its text compiles.
  const auto jumpsNowhere = [&](std::size_t at) { return word(at) == 0; };
  switch (code) {
    case opcode::kEndAlt:  // END compiles to this one; the other end opcode stays RECORD 0x0
      return bare("END");
    case opcode::kNop:
      return bare("NOP");
    case opcode::kLoad:
      return stringArg("LOAD");
    case opcode::kChain:
      return stringArg("CHAIN");
    case opcode::kPreload:
      return stringArg("PRELOAD");
    case opcode::kRange:
      return stringArg("RANGE");
    case opcode::kPlay:
      return bare("PLAY");
    case opcode::kRestore:
      return bare("RESTORE");
    case opcode::kSwap:
      return bare("SWAP");
    case opcode::kKeyOn:
      return bare("KEYON");
    case opcode::kKeyOff:
      return bare("KEYOFF");
    case opcode::kExitKeyOn:
      return bare("EXITKEYON");
    case opcode::kExitKeyOff:
      return bare("EXITKEYOFF");
    case opcode::kQuitOn:
      return bare("QUITON");
    case opcode::kQuitOff:
      return bare("QUITOFF");
    case opcode::kGoto:
      // The size test must come first, as jumpsNowhere reads bytes 1 and 2.
      if (!numberArg(0) || jumpsNowhere(1)) return std::nullopt;
      return "GOTO " + target(word(1));
    case opcode::kSpeed:
      if (!numberArg(0)) return std::nullopt;
      return "SPEED " + std::to_string(word(1));
    case opcode::kEnable:
    case opcode::kDisable:
      if (!numberArg(0)) return std::nullopt;
      return std::string(code == opcode::kEnable ? "ENABLE " : "DISABLE ") +
             (word(1) == kAllKeysValue ? "ALL" : hex(word(1)));
    case opcode::kOnKey:
      if (a.size() != 5 || a[2] != 0 || jumpsNowhere(3)) return std::nullopt;
      if (a[0] == 0)
        return "ONKEY " + (a[1] == kAnyKeyValue ? std::string("ANY") : hex(a[1])) + " GOTO " +
               target(word(3));
      if (a[0] != 1) return std::nullopt;  // the assembler writes kind 1 for events
      return "ONEVENT " + std::to_string(a[1]) + " GOTO " + target(word(3));
    case opcode::kIf: {
      if (a.size() < 2 || comparisonText(a[1]).empty() || a[0] > kHighestVariableText)
        return std::nullopt;
      std::string value;
      std::size_t rest;
      // Eight bytes are variable, comparison, tagged number and tagged target; with a variable on
      // the right there are seven. rest is where the target's tag stands, 5 or 4, and the target's
      // number begins one byte later.
      if (a.size() == 8 && a[2] == 0) {
        value = std::to_string(word(3));
        rest = 5;
      } else if (a.size() == 7 && a[2] == ScriptAssembler::kVariableFollows &&
                 a[3] <= kHighestVariableText) {
        value = "V" + std::to_string(a[3]);
        rest = 4;
      } else {
        return std::nullopt;
      }
      if (a[rest] != 0 || jumpsNowhere(rest + 1)) return std::nullopt;
      return "IF V" + std::to_string(a[0]) + " " + comparisonText(a[1]) + " " + value + " GOTO " +
             target(word(rest + 1));
    }
    case opcode::kLet: {
      // LET codes are twice a variable number, so odd ones have no name. The bytes 10, 1, 10, 0,
      // 0, 1, 0 read as LET V5 = V5 + 1.
      if (a.size() < 5 || a[0] % 2 || a[0] == 0 || a[1] > 2 || a[2] % 2) return std::nullopt;
      // An assignment has first code 0 and the other two forms have a variable there; a mixture
      // could not be written as text.
      if ((a[1] == 0) != (a[2] == 0)) return std::nullopt;
      std::string second;
      if (a[3] != 0) {
        if (a[3] != ScriptAssembler::kVariableFollows) return std::nullopt;
        if (a.size() != 5 || a[4] % 2 || a[4] == 0) return std::nullopt;
        second = "V" + std::to_string(a[4] / 2);
      } else if (a[4] == 0) {
        if (a.size() != 7) return std::nullopt;
        second = std::to_string(word(5));
      } else {
        // Byte 4 is not zero here, so it is the length of a string that begins at byte 5.
        if (a.size() != 5u + a[4]) return std::nullopt;
        const std::optional<std::string> text = quotedText(a.subspan(5));
        if (!text) return std::nullopt;
        second = *text;
      }
      std::string line = "LET V" + std::to_string(a[0] / 2) + " = ";
      if (a[1] == 0) return line + second;
      return line + "V" + std::to_string(a[2] / 2) + (a[1] == 1 ? " + " : " - ") + second;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::variant<std::vector<uint8_t>, ScriptTextError> compileScript(
    std::string_view text, std::vector<ScriptWarning>* warnings) {
  Compiler compiler;
  // Kept outside the callback because tokenize may fail before the compiler has taken over the new
  // line number.
  int number = 0;
  try {
    forEachLine(text, [&](int lineNumber, std::string_view line) {
      number = lineNumber;
      compiler.line(lineNumber, tokenize(line));
    });
  } catch (const Failure& f) {
    return ScriptTextError{number, f.what()};
  }
  try {
    std::vector<uint8_t> bytes = compiler.finish();
    // Handed over on success alone; after an error the caller's list is as it was.
    if (warnings) *warnings = std::move(compiler.warnings);
    return bytes;
  } catch (const Failure& f) {
    return ScriptTextError{compiler.lineNumber(), f.what()};
  }
}

// The label start stands before the fifth command and so names record 5: the GOTO loads the file
// anew in each round.
std::string newScriptText() {
  return R"(# A show script, one command a line. Compile it with
#   seqtool script compile THIS.txt SHOW.SHW
# and play it with
#   projector --dir FOLDER --script SHOW.SHW
# The player starts a script at record 2 (record 1 runs only when a CHAIN comes here), so
# the script begins with a NOP.
        NOP
        KEYON                   # every key is queued: enabled keys stop a play
        EXITKEYON               # Escape stops the play ...
        QUITON                  # ... and ends the program
start:  LOAD "FIRST.SEQ"        # a sequence file of the show folder, named as DOS names it
        PLAY
        GOTO start              # round and round until Escape
)";
}

// Works in three steps: cut the bytes into records, collect the records that jumps lead to, then
// write a line for each. Collecting first is needed because a jump back puts a label on a line
// that comes before the jump.
std::string decompileScript(std::span<const uint8_t> bytes) {
  struct Record {
    uint8_t opcode;
    std::span<const uint8_t> arguments;
  };
  std::vector<Record> records;
  std::string ending;
  for (std::size_t offset = 0; offset + kHeaderBytes <= bytes.size();) {
    const unsigned length = bytes[offset] | (bytes[offset + 1] << 8);
    // A length below the header size could keep the walk from moving on, and one beyond the end
    // would reach outside the bytes. The ending is written as a comment line, so tokenize passes
    // over it.
    if (length < kHeaderBytes || offset + length > bytes.size()) {
      ending = "# record " + std::to_string(records.size() + 1) + " at offset " +
               std::to_string(offset) + " has a length of " + std::to_string(length) +
               ", which does not fit; the script ends here\n";
      break;
    }
    const uint8_t opcode = bytes[offset + kOpcodeOffset];
    records.push_back({opcode, bytes.subspan(offset + kHeaderBytes, length - kHeaderBytes)});
    offset += length;
    if (isEndOpcode(opcode)) {
      // What follows an end record is padding of the script area unless it is more records.
      if (std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(),
                      [](uint8_t b) { return b == 0; }))
        break;
    }
  }
  // Jumps to records that exist name them by a label of their number.
  std::set<unsigned> targets;
  const TargetText collect = [&](unsigned n) {
    // A jump beyond the last record gets no label and keeps its plain number.
    if (n >= 1 && n <= records.size()) targets.insert(n);
    return std::string();
  };
  for (const Record& r : records) (void)describe(r.opcode, r.arguments, collect);
  const TargetText name = [&](unsigned n) {
    return targets.count(n) ? "L" + std::to_string(n) : std::to_string(n);
  };

  constexpr std::size_t kLabelColumn = 8;
  constexpr std::size_t kCommentColumn = 40;
  std::ostringstream out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const unsigned number = static_cast<unsigned>(i + 1);
    std::string line = targets.count(number) ? name(number) + ":" : "";
    // Pads to column 8, or to one blank after a longer label: L5: gets five blanks, and L123456:
    // would get one.
    line.resize(std::max(kLabelColumn, line.size() + 1), ' ');
    if (const auto text = describe(records[i].opcode, records[i].arguments, name)) {
      line += *text;
    } else {
      line += "RECORD " + hex(records[i].opcode);
      for (uint8_t b : records[i].arguments) {
        line += ' ';
        line += hex(b);
      }
    }
    // At least one blank has to come before the #, because tokenize would otherwise take it for
    // part of a bare word.
    line.resize(std::max(kCommentColumn, line.size() + 1), ' ');
    out << line << "# " << number << "\n";
  }
  out << ending;
  return out.str();
}

}  // namespace projector::authoring
