#pragma once
// What a show folder plays: the built-in script when the folder holds its files, else the
// folder's one show script, else a choice among its scripts and sequences. (The page's copy of
// the rule until the players share one function for it.)

#include <string>
#include <vector>

namespace projector {

struct ShowChoice {
  enum class Kind { BuiltIn, Script, Choose } kind = Kind::BuiltIn;
  std::string script;                // Kind::Script: the file name
  std::vector<std::string> choices;  // Kind::Choose: scripts first, then sequences
};

ShowChoice chooseShow(const std::vector<std::string>& fileNames);

}  // namespace projector
