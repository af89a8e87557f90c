/*
 * Finds two outputs of one command line that would land in the same file, and words the refusal.
 * Each name is made absolute and normal, then compared with those listed before it, by path and by
 * identity on disk. A PNG pattern stands for many files at once, so the other outputs are tested
 * against its numbering instead of a list of frames.
 */
#include "app/output_names.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "export/export_settings.h"
#include "export/png_sequence_writer.h"
#include "platform/common/output_file.h"

namespace projector {
namespace {

namespace fs = std::filesystem;

struct Output {
  std::string given;  // "--stats s.json", as the message names it
  fs::path path;      // absolute and normal
  bool ofExport = false;
};

// The path a name stands for: absolute, without "." and "..", links followed as far as the
// path exists (the file itself need not exist yet).
fs::path normalised(const std::string& name) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(name, error), error);
  // This fallback works on the text of the path alone, so links are not followed.
  if (error) path = fs::absolute(name, error).lexically_normal();
  return path;
}

bool sameFile(const Output& a, const Output& b) {
  if (a.path == b.path) return true;
  // Equal paths also cover files that do not exist yet. Two names of one existing file, such as
  // hard links, differ as paths, so the file system is asked; an error, as when neither file
  // exists, counts as different.
  std::error_code error;
  return fs::equivalent(a.path, b.path, error) && !error;
}

// Whether `file` is one of the frames that the PNG pattern `pattern` writes (numbered from 1).
bool isFrameOf(const fs::path& pattern, const fs::path& file) {
  if (pattern.parent_path() != file.parent_path()) return false;
  const std::string name = file.filename().string();
  const std::string patternName = pattern.filename().string();
  const std::size_t percent = patternName.find('%');
  const std::size_t end = patternName.find('d', percent);
  if (percent == std::string::npos || end == std::string::npos) return false;
  const std::string prefix = patternName.substr(0, percent);
  const std::string suffix = patternName.substr(end + 1);
  // At least one character must remain between prefix and suffix. The size test also keeps the two
  // from overlapping and the subtraction below from wrapping round.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return false;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  uint64_t number = 0;
  const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || stop != digits.data() + digits.size() || number == 0) return false;
  // Numbering the pattern again settles the padding: with out%04d.png, out0012.png gives 12 and
  // comes back the same, while out12.png also gives 12 but comes back as out0012.png, so it is no
  // frame.
  return patternFileName(patternName, number) == name;
}

std::string clash(const std::string& one, const std::string& other) {
  return one + " and " + other + " name the same file; each output needs a file of its own";
}

}  // namespace

std::optional<std::string> sameOutputTwice(const CommandLine& cl) {
  std::vector<Output> outputs;
  const auto add = [&outputs](const std::string& given, const std::string& name,
                              bool ofExport = false) {
    if (!writtenInPlace(name)) outputs.push_back({given, normalised(name), ofExport});
  };
  const auto option = [&add](const char* name, const std::optional<std::string>& file) {
    if (file) add(std::string(name) + " " + *file, *file);
  };
  option("--dump-screen", cl.dumpScreen);
  option("--screenshot", cl.screenshot);
  option("--stats", cl.statsFile);
  option("--frame-log", cl.frameLog);
  option("--audio", cl.audioFile);
  std::optional<fs::path> pattern;
  const std::string exportGiven = cl.exportFile ? "--export " + *cl.exportFile : "";
  if (cl.exportFile && exportKindOf(*cl.exportFile) == ExportKind::PngPattern) {
    pattern = normalised(*cl.exportFile);
    add(exportGiven + " (its timeline.txt)",
        PngSequenceWriter::timelinePath(*cl.exportFile).string(), true);
  } else if (cl.exportFile) {
    add(exportGiven, *cl.exportFile, true);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // Only earlier entries are compared, so each pair is met once and the message names them in
    // the order they were added.
    for (std::size_t j = 0; j < i; ++j)
      if (sameFile(outputs[j], outputs[i])) return clash(outputs[j].given, outputs[i].given);
    if (pattern && !outputs[i].ofExport && isFrameOf(*pattern, outputs[i].path))
      return clash(outputs[i].given, exportGiven + " (one of its frames)");
  }
  return std::nullopt;
}

}  // namespace projector
