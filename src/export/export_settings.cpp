/*
 * Chooses the export kind from a file name and builds the numbered names of PNG frames. Both tasks
 * look only at the part after the last slash, so a % in a directory name is not taken for a
 * conversion. Both find the number's place through numberConversion, and nothing here touches the
 * file system.
 */
#include "export/export_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace projector {
namespace {

std::string lowerCase(std::string text) {
  // std::tolower needs a value in unsigned char's range, and a plain char may be negative.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Where the one %d (or %0Nd) of a pattern is, and how long it is; nothing unless there is
// exactly one conversion and no other % in the name.
struct Conversion {
  std::size_t at = 0, length = 0;
  int width = 0;
};
std::optional<Conversion> numberConversion(const std::string& pattern) {
  std::optional<Conversion> found;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (found) return std::nullopt;
    std::size_t j = i + 1;
    int width = 0;
    // The limit on j - i admits at most two digits: %05d passes, while %005d stops at the 5 and is
    // refused.
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) &&
           j - i <= 2) {
      width = width * 10 + (pattern[j] - '0');
      ++j;
    }
    if (j >= pattern.size() || pattern[j] != 'd') return std::nullopt;
    found = Conversion{i, j + 1 - i, width};
    i = j;
  }
  return found;
}

}  // namespace

std::optional<ExportKind> exportKindOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = lowerCase(slash == std::string::npos ? path : path.substr(slash + 1));
  if (endsWith(name, ".png")) {
    if (numberConversion(name)) return ExportKind::PngPattern;
    return std::nullopt;
  }
  if (endsWith(name, ".mp4")) return ExportKind::Mp4;
  if (endsWith(name, ".mkv")) return ExportKind::Mkv;
  if (endsWith(name, ".webm")) return ExportKind::Webm;
  if (endsWith(name, ".gif")) return ExportKind::Gif;
  return std::nullopt;
}

bool isVideo(ExportKind kind) {
  return kind == ExportKind::Mp4 || kind == ExportKind::Mkv || kind == ExportKind::Webm;
}

std::string patternFileName(const std::string& pattern, uint64_t number) {
  const std::size_t slash = pattern.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto conversion = numberConversion(pattern.substr(nameStart));
  if (!conversion) return pattern;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*llu", conversion->width,
                static_cast<unsigned long long>(number));
  std::string name = pattern;
  // For out/f%03d.png and number 7, nameStart is 4, at is 1 and length is 4, so the four
  // characters from index 5 become 007: out/f007.png.
  name.replace(nameStart + conversion->at, conversion->length, digits);
  return name;
}

}  // namespace projector
