#pragma once
// What the file service takes as a file name: an 8.3 name that names one file inside its
// folder and nothing else (no drive; the caller takes "X:" off first). The script compiler
// asks the same question to warn about a name the player will refuse.

#include <cstddef>
#include <string_view>

namespace projector {

inline constexpr std::size_t kDosStemChars = 8;
inline constexpr std::size_t kDosExtensionChars = 3;
// Characters DOS refuses in a file name, besides control codes and blanks.
inline constexpr std::string_view kDosForbiddenChars = "\"*+,/:;<=>?[\\]|";

inline bool legalDosName(std::string_view name) {
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == ' ' || kDosForbiddenChars.find(c) != std::string_view::npos) return false;
  }
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  // An empty stem also rules out "." and "..", and a second point anywhere.
  return !stem.empty() && stem.size() <= kDosStemChars && extension.size() <= kDosExtensionChars &&
         extension.find('.') == std::string_view::npos;
}

}  // namespace projector
