/*
 * Turns `--` arguments into writes to the caller's variables. Registration calls build a list of
 * entries, each pairing a name with a reader closure that holds a reference to its target, so the
 * targets must outlive the table's last parse. Parsing feeds that list to CLI11 purely as a
 * tokenizer, then replays the recognised options in command-line order through their readers. The
 * help text is built from the same list, so the options accepted and those described cannot drift
 * apart.
 */
#include "cli/option_table.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <map>
#include <stdexcept>
#include <utility>

namespace projector::cli {
namespace {

constexpr std::size_t kHelpColumn = 23;

// Without an `=`, find gives npos and substr keeps the whole word: `--scale=2` and `--scale` both
// give `--scale`.
std::string nameOf(const std::string& word) {
  return word.substr(0, word.find('='));
}

// rfind from position 0 tests the start alone, so a `--` further along, as in `a--b`, does not
// count.
bool isOptionWord(const std::string& word) {
  return word.rfind("--", 0) == 0;
}

// `store` takes a name that is not empty.
template <class Store>
ValueReader pathReader(const std::string& name, const std::string& valueName, Store store) {
  // The name, the wording and the store are captured by value because the reader outlives this
  // call; a reference inside the store still points at the caller's target.
  const std::string what = valueName == "DIR" ? "a folder" : "a file";
  return [name, what, store](const std::string& v) -> std::optional<std::string> {
    if (v.empty()) return name + " needs " + what + ", not an empty name";
    store(v);
    return std::nullopt;
  };
}

}  // namespace

std::string versionLine(const std::string& program) {
  return program + " " + PROJECTOR_VERSION;
}

std::optional<uint64_t> readWholeNumber(const std::string& text, uint64_t min, uint64_t max) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading blanks or plus sign, and no minus for an unsigned type. It may
  // stop early without an error, so `12x` is caught by `stop != end`, while a number beyond 64
  // bits is caught by `ec`.
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end || value < min || value > max)
    return std::nullopt;
  return value;
}

std::string detail::numberMistake(const std::string& name, const std::string& value, uint64_t min,
                                  uint64_t max, uint64_t largest) {
  // The range is named only when it is narrower than the number type itself: 0 to 255 for a
  // uint8_t target goes unmentioned, 1 to 10 is spelled out.
  const std::string range = min == 0 && max >= largest
                                ? ""
                                : " from " + std::to_string(min) + " to " + std::to_string(max);
  return name + " needs a whole number" + range + ", not '" + value + "'";
}

OptionTable::OptionTable(std::string usage) : usage_(std::move(usage)) {}

OptionTable& OptionTable::add(Entry entry) {
  const auto same = [&entry](const Entry& e) { return e.name == entry.name; };
  // Both built-in names are reserved even before withVersion is called, since parse recognises
  // them by name and never calls a reader for them.
  if (entry.name == "--help" || entry.name == "--version" ||
      std::any_of(entries_.begin(), entries_.end(), same))
    throw std::logic_error("the option table holds " + entry.name + " twice");
  entries_.push_back(std::move(entry));
  return *this;
}

OptionTable& OptionTable::flag(const std::string& name, bool& target, const std::string& help,
                               bool to) {
  // The empty value name is what marks an entry as a flag, in parse and in the help text.
  return add({name, "", help, [&target, to](const std::string&) -> std::optional<std::string> {
                target = to;
                return std::nullopt;
              }});
}

OptionTable& OptionTable::text(const std::string& name, const std::string& valueName,
                               std::string& target, const std::string& help) {
  return value(
      name, valueName,
      [&target](const std::string& v) -> std::optional<std::string> {
        target = v;
        return std::nullopt;
      },
      help);
}

OptionTable& OptionTable::text(const std::string& name, const std::string& valueName,
                               std::optional<std::string>& target, const std::string& help) {
  return value(
      name, valueName,
      [&target](const std::string& v) -> std::optional<std::string> {
        // The optional stays unset when the option is absent, which lets the caller tell that
        // apart from an empty text.
        target = v;
        return std::nullopt;
      },
      help);
}

OptionTable& OptionTable::texts(const std::string& name, const std::string& valueName,
                                std::vector<std::string>& target, const std::string& help) {
  return value(
      name, valueName,
      [&target](const std::string& v) -> std::optional<std::string> {
        target.push_back(v);
        return std::nullopt;
      },
      help + " (repeatable)");
}

OptionTable& OptionTable::path(const std::string& name, const std::string& valueName,
                               std::string& target, const std::string& help) {
  return value(name, valueName,
               pathReader(name, valueName, [&target](const std::string& v) { target = v; }), help);
}

OptionTable& OptionTable::path(const std::string& name, const std::string& valueName,
                               std::optional<std::string>& target, const std::string& help) {
  return value(name, valueName,
               pathReader(name, valueName, [&target](const std::string& v) { target = v; }), help);
}

OptionTable& OptionTable::paths(const std::string& name, const std::string& valueName,
                                std::vector<std::string>& target, const std::string& help) {
  return value(
      name, valueName,
      pathReader(name, valueName, [&target](const std::string& v) { target.push_back(v); }),
      help + " (repeatable)");
}

OptionTable& OptionTable::value(const std::string& name, const std::string& valueName,
                                ValueReader read, const std::string& help) {
  // An empty value name would turn the option into a flag, so a placeholder stands in for it.
  return add({name, valueName.empty() ? "VALUE" : valueName, help, std::move(read)});
}

OptionTable& OptionTable::withVersion() {
  hasVersion_ = true;
  return *this;
}

std::vector<OptionTable::Entry> OptionTable::allEntries() const {
  std::vector<Entry> all = entries_;
  // These two carry no reader; parse must handle them by name before it reaches the call to
  // `read`.
  all.push_back({"--help", "", "this help", nullptr});
  if (hasVersion_) all.push_back({"--version", "", "the version of this program", nullptr});
  return all;
}

OptionTable& OptionTable::optionsBeforeFirstWord() {
  optionsBeforeFirstWord_ = true;
  return *this;
}

std::optional<ParsedArguments> OptionTable::parse(const std::vector<std::string>& args,
                                                  std::string& error) const {
  // The library reads the words; what they mean, and every message, is ours. It lets the
  // words it does not know through in order, and it knows no single-dash option at all.
  CLI::App app;
  // Removes the library's own help flag, which would otherwise clash with the table's `--help`
  // when that is added below.
  app.set_help_flag();
  app.allow_extras();
  app.prefix_command(optionsBeforeFirstWord_);
  // The map below points into this copy, so it must stay unchanged until the readers have run.
  const std::vector<Entry> entries = allEntries();
  std::map<const CLI::Option*, const Entry*> entryOf;
  for (const Entry& entry : entries) {
    // TakeAll keeps the value of every occurrence; with one value expected, a repeated option
    // would otherwise be an error.
    CLI::Option* option = entry.valueName.empty()
                              ? app.add_flag(entry.name)
                              : app.add_option(entry.name)
                                    ->expected(1)
                                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    entryOf[option] = &entry;
  }

  // The library takes `--name=` as `--name` followed by its value in the next argument; an
  // empty value is what was written, so it is handed over as one. The library wants the
  // arguments last first.
  std::vector<std::string> reversed;
  for (auto word = args.rbegin(); word != args.rend(); ++word) {
    const bool emptyValue = isOptionWord(*word) && word->size() > 3 && word->back() == '=';
    // For an empty word the length wraps round to npos, and substr still returns an empty name.
    const std::string name = word->substr(0, word->size() - 1);
    const auto takesValue = [&name](const Entry& e) {
      return e.name == name && !e.valueName.empty();
    };
    if (emptyValue && std::any_of(entries.begin(), entries.end(), takesValue)) {
      // The value goes in before the name because the list is backwards: `--out= x` becomes `x`,
      // an empty string, `--out`.
      reversed.emplace_back();
      reversed.push_back(name);
    } else {
      reversed.push_back(*word);
    }
  }

  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch&) {
    // A value option takes whatever argument follows it, so it lacks one only at the end.
    error = nameOf(args.back()) + " needs a value";
    // This leaves before --help is looked at, so `--help --out` reports the missing value.
    return std::nullopt;
  } catch (const CLI::Error&) {
    error = "the arguments cannot be read";
    return std::nullopt;
  }

  ParsedArguments parsed;
  parsed.words = app.remaining();
  std::optional<std::string> mistake;
  for (const std::string& word : parsed.words) {
    if (!isOptionWord(word)) {
      // Everything after the first word belongs to the command it names, including options this
      // table does not know.
      if (optionsBeforeFirstWord_) break;
      continue;
    }
    mistake = "unknown option " + nameOf(word) + " (see --help)";
    break;
  }

  // Each option's values, in the order they were given.
  std::map<const CLI::Option*, std::size_t> taken;
  for (const CLI::Option* option : app.parse_order()) {
    const Entry& entry = *entryOf.at(option);
    // parse_order lists an option once per occurrence, and the counter picks the matching value:
    // `--a 1 --b 2 --a 3` reads a's first value, b's first, then a's second.
    const std::string& value = option->results().at(taken[option]++);
    // A bare flag arrives as `true`; other text, as from `--flag=no`, was attached to it.
    if (entry.valueName.empty() && value != "true") {
      mistake = mistake.value_or(entry.name + " takes no value");
      continue;
    }
    if (entry.name == "--help") {
      parsed.help = true;
    } else if (entry.name == "--version") {
      parsed.version = true;
    } else if (!mistake) {
      // After the first mistake no further reader runs, but the loop goes on so that a later
      // --help is still seen. Targets read before the mistake keep their new values.
      mistake = entry.read(entry.valueName.empty() ? std::string() : value);
    }
  }
  if (mistake && !parsed.help) {
    error = *mistake;
    return std::nullopt;
  }
  return parsed;
}

std::string OptionTable::helpText() const {
  std::string text = usage_;
  for (const Entry& entry : allEntries()) {
    std::string line = "  " + entry.name;
    if (!entry.valueName.empty()) line += " " + entry.valueName;
    // At least two spaces separate name and help: `  --help` has 8 characters and gets 15 spaces,
    // while a line of 22 or more gets just two.
    line += line.size() + 1 < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : "  ";
    for (const char c : entry.help) {
      line += c;
      if (c == '\n') line += std::string(kHelpColumn, ' ');
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace projector::cli
