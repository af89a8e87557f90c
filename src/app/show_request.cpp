/*
 * Turns a command line into what a run needs: the name to play or the script's bytes, the parsed
 * keys, and the folders behind the DOS drives. prepareShow checks these in turn and stops at the
 * first problem, leaving its text in the error string. commandLineFor comes before it when a path
 * is dropped on the window: it rewrites the running command line for that path, and the result
 * then goes through prepareShow. Both use applyShowFolder to settle what a folder plays.
 */
#include "app/show_request.h"

#include <system_error>

#include "interaction/interaction_state.h"
#include "platform/common/input_file.h"
#include "platform/common/printable_text.h"
#include "platform/common/show_folder.h"
#include "script/script_state.h"

namespace projector {
namespace {

namespace fs = std::filesystem;

// Both limits are taken from the layout of the player's name buffer, so the check below follows
// that buffer if it changes.
constexpr std::size_t kStemChars = FileNameBuffer::kDot - FileNameBuffer::kStem;
constexpr std::size_t kExtensionChars = FileNameBuffer::kExtensionEnd - FileNameBuffer::kExtension;
// The player loads files of up to 65,535 bytes.
constexpr std::size_t kLargestSequence = 65535;
// A key script longer than this is no key script.
constexpr std::size_t kLargestKeyScript = 16 * 1024 * 1024;

// Splits at the first point. DEMO.SEQ passes with 4 and 3 characters, and DEMO passes with no
// extension; .SEQ fails for its empty stem, and A.B.C fails because its extension, B.C, has a
// point although it is only 3 long.
bool fitsEightDotThree(const std::string& name) {
  const auto dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !stem.empty() && stem.size() <= kStemChars && ext.size() <= kExtensionChars &&
         ext.find('.') == std::string::npos;
}

std::optional<std::string> folderProblem(const fs::path& folder) {
  std::error_code error;
  // The error code only keeps this from throwing; the status alone decides. Links are followed, so
  // a link to a folder counts as a folder.
  const fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) return "there is no such folder";
  if (!fs::is_directory(status)) return "it is not a folder";
  return std::nullopt;
}

std::string extensionOf(const fs::path& path) {
  const std::string ext = dosUpperCase(path.extension().string());
  return ext.empty() ? ext : ext.substr(1);
}

// The names of the files in a folder, for the show-folder rule.
std::vector<std::string> fileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // This has its own error code so that an entry whose kind cannot be read is skipped without
    // ending the loop. A folder that cannot be opened gives an empty list.
    std::error_code kindError;
    if (it->is_regular_file(kindError)) names.push_back(it->path().filename().string());
  }
  return names;
}

// --show-folder: the rule's choice as --dir and --script.
bool applyShowFolder(CommandLine& cl, std::string& message) {
  const fs::path folder(*cl.showFolder);
  if (const auto problem = folderProblem(folder)) {
    message = "--show-folder " + folder.string() + ": " + *problem;
    return false;
  }
  const ShowChoice choice = chooseShow(fileNamesIn(folder));
  // From here the command line is changed even if the choice is then refused, so both callers pass
  // a copy. Clearing the play and script names leaves the built-in show as the result unless a
  // script is set below.
  cl.showFolder.reset();
  cl.dir = folder.string();
  cl.playFile.reset();
  cl.scriptFile.reset();
  switch (choice.kind) {
    case ShowChoice::Kind::BuiltIn:
      return true;
    case ShowChoice::Kind::Script:
      cl.scriptFile = (folder / choice.script).string();
      return true;
    case ShowChoice::Kind::Choose:
      message = describeChoice(choice, folder.string());
      // The caller ends the message with its own line break.
      if (!message.empty() && message.back() == '\n') message.pop_back();
      return false;
  }
  return false;
}

}  // namespace

std::string dosUpperCase(std::string_view name) {
  std::string upper(name);
  // Only the ASCII letters change; other bytes stay as they are, whatever the locale.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::optional<CommandLine> commandLineFor(const fs::path& path, CommandLine cl,
                                          std::string& message) {
  std::error_code error;
  if (fs::is_directory(path, error)) {
    cl.showFolder = path.string();
    if (!applyShowFolder(cl, message)) return std::nullopt;
    return cl;
  }
  const std::string extension = extensionOf(path);
  // A show folder left from the running command line would make prepareShow refuse the file set
  // here.
  cl.showFolder.reset();
  // SH has to be tested before S, since .SHW begins with both; .SEQ fails here and matches the
  // next test.
  if (extension.starts_with("SH")) {
    cl.playFile.reset();
    cl.scriptFile = path.string();
    // prepareShow makes this folder drive C, so a dropped script runs with its own folder there. A
    // bare file name has no parent path, hence the current folder.
    cl.dir = path.has_parent_path() ? path.parent_path().string() : ".";
    return cl;
  }
  if (extension.starts_with("S")) {
    cl.scriptFile.reset();
    cl.playFile = path.string();
    return cl;
  }
  message = printableText(path.string()) +
            " is not something the player plays: a sequence file (.SEQ), a show script (.SHW) "
            "or a show folder";
  return std::nullopt;
}

std::optional<ShowRequest> prepareShow(const CommandLine& given, std::string& error) {
  CommandLine cl = given;
  if (cl.showFolder) {
    if (cl.playFile || cl.scriptFile) {
      error = "--show-folder chooses the show itself: leave out --play and --script";
      return std::nullopt;
    }
    if (!applyShowFolder(cl, error)) return std::nullopt;
  }
  ShowRequest request;
  fs::path showFolder = cl.dir;
  if (const auto problem = folderProblem(showFolder)) {
    error = "--dir " + showFolder.string() + ": " + *problem;
    return std::nullopt;
  }
  for (const auto& [letter, folder] : cl.drives) {
    if (const auto problem = folderProblem(folder)) {
      error = std::string("--drive ") + letter + "=" + folder + ": " + *problem;
      return std::nullopt;
    }
  }
  if (cl.playFile) {
    const fs::path file(*cl.playFile);
    std::error_code kind;
    if (fs::is_directory(file, kind)) {
      error = "--play " + file.string() + ": it is a folder, not a sequence file; --show-folder " +
              file.string() + " plays what a folder holds";
      return std::nullopt;
    }
    // The file's own folder takes the place of --dir: shows/intro.seq gives the folder shows and
    // the name INTRO.SEQ. A bare name keeps --dir.
    if (file.has_parent_path()) showFolder = file.parent_path();
    if (const auto problem = folderProblem(showFolder)) {
      error = "--play " + file.string() + ": the folder " + showFolder.string() + ": " + *problem;
      return std::nullopt;
    }
    const std::string name = file.filename().string();
    if (!fitsEightDotThree(name)) {
      error = "--play needs a DOS 8.3 file name (at most 8 characters, a point, 3 more): " + name;
      return std::nullopt;
    }
    // A file by that very name is checked now; any other is left to the player, which finds
    // names whatever their case and says so in its own words when there is none.
    std::error_code exists;
    // symlink_status does not follow links, so a link with a missing target still counts as
    // present and is checked here instead of being left to the player.
    if (fs::exists(fs::symlink_status(file, exists))) {
      std::string why;
      if (!checkInputFile(file, kLargestSequence, why)) {
        error = "--play " + file.string() + ": " + why;
        return std::nullopt;
      }
    }
    request.setup.playName = dosUpperCase(name);
  }
  if (cl.scriptFile) {
    std::string why;
    // The script is read whole, with the size of the player's script area as the limit. An
    // export's dry run and its real run then start from the same bytes, even if the file changes
    // in between.
    auto bytes = readInputFile(*cl.scriptFile, kScriptAreaBytes, why);
    if (!bytes) {
      error = "--script " + *cl.scriptFile + ": " + why;
      return std::nullopt;
    }
    request.setup.scriptBytes = std::move(*bytes);
  }
  if (cl.keysFile) {
    std::string why;
    const auto text = readInputFile(*cl.keysFile, kLargestKeyScript, why);
    if (!text) {
      error = "--keys " + *cl.keysFile + ": " + why;
      return std::nullopt;
    }
    auto keys = parseKeyScript(std::string(text->begin(), text->end()), why);
    if (!keys) {
      error = *cl.keysFile + ": " + why;
      return std::nullopt;
    }
    request.keys = std::move(*keys);
  }
  request.drives.currentDrive = 'C';
  request.drives.folders['C'] = showFolder;
  // The given drives are filled in last, so a --drive for C replaces the show folder there.
  for (const auto& [letter, folder] : cl.drives) request.drives.folders[letter] = folder;
  return request;
}

}  // namespace projector
