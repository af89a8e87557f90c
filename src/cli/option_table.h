#pragma once
// One table of the `--` options a program or command takes, and the reading of its arguments
// through it. `--name=value` and `--name value` both work. Every argument that does not begin
// with `--` is a word: it is handed back in order, as it stands, whatever a single dash, a slash
// or an equals sign in it might suggest (the player's own switches are words of this kind).
//
// Adding an option is one line in the program's table:
//   table.path("--frame-log", "FILE", cl.frameLog, "one line per frame played");

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace projector::cli {

// Takes one option's value; returns what is wrong with it, or nothing once it is taken.
using ValueReader = std::function<std::optional<std::string>(const std::string& value)>;

struct ParsedArguments {
  std::vector<std::string> words;  // the arguments that are not options, in order
  bool help = false;
  bool version = false;
};

// "projector 0.1.0": the program's name and the version of this build.
std::string versionLine(const std::string& program);

// The whole number `text` spells, when it lies in [min, max].
std::optional<uint64_t> readWholeNumber(const std::string& text, uint64_t min, uint64_t max);

class OptionTable {
 public:
  // `usage` opens the help text: the usage line, what the program does, and a blank line.
  // Every table has --help.
  explicit OptionTable(std::string usage);

  // `--name` sets `target` to `to`.
  OptionTable& flag(const std::string& name, bool& target, const std::string& help, bool to = true);
  // `--name VALUE`: the text as given; given twice, the last one holds.
  OptionTable& text(const std::string& name, const std::string& valueName, std::string& target,
                    const std::string& help);
  OptionTable& text(const std::string& name, const std::string& valueName,
                    std::optional<std::string>& target, const std::string& help);
  // `--name VALUE ...`: repeatable, each value kept in order.
  OptionTable& texts(const std::string& name, const std::string& valueName,
                     std::vector<std::string>& target, const std::string& help);
  // `--name PATH`, `--name PATH ...`: the name of a file, or of a folder when `valueName` is
  // DIR, as given. An empty name names nothing and is refused as such.
  OptionTable& path(const std::string& name, const std::string& valueName, std::string& target,
                    const std::string& help);
  OptionTable& path(const std::string& name, const std::string& valueName,
                    std::optional<std::string>& target, const std::string& help);
  OptionTable& paths(const std::string& name, const std::string& valueName,
                     std::vector<std::string>& target, const std::string& help);
  // `--name N`: a whole number from `min` to `max`; `target` is a number or an optional one.
  template <class Target>
  OptionTable& number(const std::string& name, const std::string& valueName, Target& target,
                      const std::string& help);
  template <class Target>
  OptionTable& number(const std::string& name, const std::string& valueName, Target& target,
                      uint64_t min, uint64_t max, const std::string& help);
  // `--name VALUE` read by `read` (repeatable: it is called for each value, in order).
  OptionTable& value(const std::string& name, const std::string& valueName, ValueReader read,
                     const std::string& help);

  // Adds --version.
  OptionTable& withVersion();
  // Options are read only before the first word; from there on every argument is a word, so
  // that a program whose first word names a command hands the command its arguments untouched.
  OptionTable& optionsBeforeFirstWord();

  // The words and what was asked for, or nothing with `error` naming the option and what is
  // wrong with it. --help wins over any mistake after the options are read.
  std::optional<ParsedArguments> parse(const std::vector<std::string>& args,
                                       std::string& error) const;
  // The usage text followed by one line per option; a help text of several lines ("\n") lines
  // up under its first.
  std::string helpText() const;

 private:
  struct Entry {
    std::string name;       // "--scale"
    std::string valueName;  // "N"; empty for a flag
    std::string help;
    ValueReader read;  // given "" for a flag; none for --help and --version
  };

  // Refuses (std::logic_error) a name the table already holds: one option, one meaning.
  OptionTable& add(Entry entry);
  std::vector<Entry> allEntries() const;  // with --help and --version

  std::string usage_;
  std::vector<Entry> entries_;
  bool hasVersion_ = false;
  bool optionsBeforeFirstWord_ = false;
};

namespace detail {
template <class T>
struct NumberOf {
  using type = T;
};
template <class T>
struct NumberOf<std::optional<T>> {
  using type = T;
};
std::string numberMistake(const std::string& name, const std::string& value, uint64_t min,
                          uint64_t max, uint64_t largest);
}  // namespace detail

template <class Target>
OptionTable& OptionTable::number(const std::string& name, const std::string& valueName,
                                 Target& target, const std::string& help) {
  using Number = typename detail::NumberOf<Target>::type;
  return number(name, valueName, target, 0, std::numeric_limits<Number>::max(), help);
}

template <class Target>
OptionTable& OptionTable::number(const std::string& name, const std::string& valueName,
                                 Target& target, uint64_t min, uint64_t max,
                                 const std::string& help) {
  using Number = typename detail::NumberOf<Target>::type;
  const uint64_t largest = static_cast<uint64_t>(std::numeric_limits<Number>::max());
  return value(
      name, valueName,
      [&target, name, min, max, largest](const std::string& v) -> std::optional<std::string> {
        const std::optional<uint64_t> n = readWholeNumber(v, min, std::min(max, largest));
        if (!n) return detail::numberMistake(name, v, min, max, largest);
        target = static_cast<Number>(*n);
        return std::nullopt;
      },
      help);
}

}  // namespace projector::cli
