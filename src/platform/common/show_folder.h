#pragma once
// What a show folder plays, decided from the names of the files in it alone, so that every
// player (the command line, a folder dropped on the window, the browser page) decides alike:
//
// 1. A folder that holds every file the built-in show script loads plays the built-in script.
// 2. Else a folder with exactly one show script (an extension beginning with SH) plays it.
// 3. Else (several show scripts, only sequences, or nothing the player can load) the choice
//    is the person's, from a list of what is there.
//
// Names count whatever their case, as the player finds them, and only names the player can
// open at all (8.3, no path).

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace projector {

struct ShowChoice {
  enum class Kind { BuiltIn, Script, Choose } kind = Kind::BuiltIn;
  std::string script;                // Kind::Script: the file name as the listing gave it
  std::vector<std::string> choices;  // Kind::Choose: the show scripts, then the sequences
  std::vector<std::string> missing;  // Kind::Choose: built-in files not there, when most are
};

ShowChoice chooseShow(const std::vector<std::string>& fileNames);

// The files the built-in show script loads, in the order it first loads them.
std::span<const std::string_view> builtInShowFiles();

// A Choose in words for the person: what the folder holds and how to play each.
std::string describeChoice(const ShowChoice& choice, std::string_view folder);

}  // namespace projector
