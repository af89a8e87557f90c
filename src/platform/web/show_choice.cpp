/*
 * Sorts a folder's file names into scripts and sequences by their upper-cased extension, then
 * decides from how many of each it found. The names it hands back keep the case they came in.
 */
#include "platform/web/show_choice.h"

#include <algorithm>
#include <string_view>

namespace projector {
namespace {

std::string upper(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string extensionOf(const std::string& upperName) {
  const std::size_t dot = upperName.rfind('.');
  // A name without a dot gives an empty extension, so it counts as neither kind.
  return dot == std::string::npos ? "" : upperName.substr(dot + 1);
}

}  // namespace

ShowChoice chooseShow(const std::vector<std::string>& fileNames) {
  std::vector<std::string> scripts, sequences;
  bool builtInFiles = false;
  for (const std::string& name : fileNames) {
    const std::string u = upper(name);
    const std::string extension = extensionOf(u);
    if (u == "CRED.SEQ") builtInFiles = true;
    if (extension.starts_with("SH")) scripts.push_back(name);
    if (extension == "SEQ") sequences.push_back(name);
  }
  // Sorting makes the answer independent of the order in which the folder was listed.
  std::sort(scripts.begin(), scripts.end());
  std::sort(sequences.begin(), sequences.end());
  ShowChoice choice;
  if (builtInFiles || (scripts.empty() && sequences.empty())) return choice;
  // One script wins over any number of sequences, while a lone sequence still goes to Choose.
  if (scripts.size() == 1) {
    choice.kind = ShowChoice::Kind::Script;
    choice.script = scripts.front();
    return choice;
  }
  choice.kind = ShowChoice::Kind::Choose;
  choice.choices = scripts;
  choice.choices.insert(choice.choices.end(), sequences.begin(), sequences.end());
  return choice;
}

}  // namespace projector
