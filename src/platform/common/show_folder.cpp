#include "platform/common/show_folder.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/common/printable_text.h"

namespace projector {
namespace {

constexpr std::size_t kMaxStem = 8;
constexpr std::size_t kMaxExtension = 3;

constexpr std::array<std::string_view, 52> kBuiltInShowFiles = {
    "CRED.SEQ",   "ZEP00.SEQ",  "ZEP02.SEQ", "ZEP04.SEQ",  "ZEP08.SEQ",  "ZEP09.SEQ",
    "ZEP10.SEQ",  "ZEP10A.SEQ", "ZEP10B.SEQ", "ZEP11.SEQ", "ZEP12.SEQ",  "ZEP13.SEQ",
    "ZEP13B.SEQ", "ZEP14.SEQ",  "ZEP15.SEQ", "ZEP16.SEQ",  "ZEP18.SEQ",  "ZEP20.SEQ",
    "ZEP22.SEQ",  "ZEP23.SEQ",  "ZEP24.SEQ", "ZEP27.SEQ",  "ZEP29.SEQ",  "ZEP30.SEQ",
    "ZEP32.SEQ",  "ZEP33.SEQ",  "ZEP35.SEQ", "ZEP36.SEQ",  "ZEP37.SEQ",  "ZEP38.SEQ",
    "ZEP39.SEQ",  "ZEP40.SEQ",  "ZEP41.SEQ", "ZEP42A.SEQ", "ZEP42B.SEQ", "ZEP44.SEQ",
    "ZEP45.SEQ",  "ZEP47.SEQ",  "ZEP49.SEQ", "ZEP50.SEQ",  "ZEP53.SEQ",  "ZEP55.SEQ",
    "ZEP58.SEQ",  "ZEP58B.SEQ", "ZEP59.SEQ", "ZEP60.SEQ",  "ZEP61.SEQ",  "ZEP62.SEQ",
    "ZEP63.SEQ",  "ZEP64.SEQ",  "ZEP65.SEQ", "ZEP66.SEQ",
};

std::string upper(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The extension of a name the player could open, in upper case; nothing for any other name.
bool openableExtension(std::string_view name, std::string& extension) {
  if (name.find_first_of("/\\: ") != std::string_view::npos) return false;
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > kMaxStem || rest.size() > kMaxExtension ||
      rest.find('.') != std::string_view::npos)
    return false;
  extension = upper(rest);
  return true;
}

}  // namespace

std::span<const std::string_view> builtInShowFiles() {
  return kBuiltInShowFiles;
}

ShowChoice chooseShow(const std::vector<std::string>& fileNames) {
  std::vector<std::string> scripts, sequences;
  std::set<std::string> present;
  for (const std::string& name : fileNames) {
    std::string extension;
    if (!openableExtension(name, extension)) continue;
    present.insert(upper(name));
    if (extension.starts_with("SH")) scripts.push_back(name);
    if (extension == "SEQ") sequences.push_back(name);
  }
  std::vector<std::string> missing;
  for (const std::string_view name : kBuiltInShowFiles)
    if (!present.contains(std::string(name))) missing.emplace_back(name);

  ShowChoice choice;
  if (missing.empty()) return choice;
  std::sort(scripts.begin(), scripts.end());
  std::sort(sequences.begin(), sequences.end());
  if (scripts.size() == 1) {
    choice.kind = ShowChoice::Kind::Script;
    choice.script = scripts.front();
    return choice;
  }
  choice.kind = ShowChoice::Kind::Choose;
  choice.choices = scripts;
  choice.choices.insert(choice.choices.end(), sequences.begin(), sequences.end());
  // A folder that lacks only a few of the built-in show's files was probably meant to be one.
  if (missing.size() <= kBuiltInShowFiles.size() / 4) choice.missing = std::move(missing);
  return choice;
}

// The names come from a folder on disk and the lines are for a terminal: each is escaped on
// its own, so that a name cannot break a line either.
std::string describeChoice(const ShowChoice& choice, std::string_view folder) {
  const std::string where = printableText(folder.empty() ? "." : folder);
  std::string text;
  if (choice.choices.empty()) {
    text = where + " holds no show script and no sequence file.\n";
  } else {
    // One file left to choose is a sequence (one show script would have been the show).
    text = where + (choice.choices.size() == 1 ? " holds no show script, and one sequence file:\n"
                                               : " holds more than one show; choose one:\n");
    for (const std::string& given : choice.choices) {
      const std::string name = printableText(given);
      std::string extension;
      openableExtension(given, extension);
      const bool script = extension.starts_with("SH");
      text += script ? "  projector --dir " + where + " --script " + where + "/" + name + "\n"
                     : "  projector --play " + where + "/" + name + "\n";
    }
  }
  if (!choice.missing.empty()) {
    text += "The built-in show would play, but these of its files are not there:";
    for (const std::string& name : choice.missing) text += " " + name;
    text += "\n";
  }
  return text;
}

}  // namespace projector
