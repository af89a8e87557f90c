// Every example of the documentation is built, compiled or read as the tools would, so that the
// pages cannot drift from the code: description blocks become sequences from the pictures the
// demo draws, script blocks compile without a warning and load only files the demo show has,
// key-script blocks parse, and the palette swatches are what seqtool draws today.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "authoring/description.h"
#include "authoring/script_text.h"
#include "platform/headless/headless_host.h"
#include "png/png_picture.h"
#include "support/run_command.h"

namespace projector {
namespace {

namespace fs = std::filesystem;

struct Example {
  std::string file;
  int line = 0;  // of the opening fence
  std::string text;
};

// The fenced blocks of one kind (```description, ```script, ```keys) of the README and docs/.
std::vector<Example> examples(const std::string& kind) {
  std::vector<fs::path> pages = {fs::path(PROJECTOR_SOURCE_DIR) / "README.md"};
  for (const auto& entry : fs::directory_iterator(fs::path(PROJECTOR_SOURCE_DIR) / "docs"))
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  std::vector<Example> found;
  for (const fs::path& page : pages) {
    std::ifstream in(page);
    std::string line;
    int number = 0;
    Example* open = nullptr;
    while (std::getline(in, line)) {
      ++number;
      if (open) {
        if (line.starts_with("```")) {
          open = nullptr;
        } else {
          open->text += line + "\n";
        }
      } else if (line == "```" + kind) {
        found.push_back({page.filename().string(), number, ""});
        open = &found.back();
      } else if (line.starts_with("```")) {
        // A block of another kind: skip to its end.
        while (std::getline(in, line) && !line.starts_with("```")) ++number;
        ++number;
      }
    }
  }
  return found;
}

const fs::path kPictures = fs::path(PROJECTOR_BUILD_DIR) / "demo" / "work";
const fs::path kShow = fs::path(PROJECTOR_BUILD_DIR) / "demo" / "show";

TEST(DocsExamples, EveryDescriptionBuildsFromPicturesThatExist) {
  ASSERT_TRUE(fs::exists(kPictures / "beach.png")) << "the demo pictures are drawn by the build";
  const auto blocks = examples("description");
  ASSERT_FALSE(blocks.empty());
  for (const Example& e : blocks) {
    std::vector<std::string> notes;
    const auto built = authoring::buildSequenceFromDescription(e.text, kPictures, &notes);
    if (const auto* error = std::get_if<authoring::DescriptionError>(&built))
      ADD_FAILURE() << e.file << ":" << e.line << ": " << error->text();
    for (const std::string& note : notes) ADD_FAILURE() << e.file << ":" << e.line << ": " << note;
  }
}

TEST(DocsExamples, EveryScriptCompilesWithoutWarningsAndLoadsFilesThatExist) {
  const auto blocks = examples("script");
  ASSERT_FALSE(blocks.empty());
  const std::regex named(R"((LOAD|CHAIN|PRELOAD)\s+\"([^\"]+)\")");
  for (const Example& e : blocks) {
    std::vector<authoring::ScriptWarning> warnings;
    const auto compiled = authoring::compileScript(e.text, &warnings);
    if (const auto* error = std::get_if<authoring::ScriptTextError>(&compiled))
      ADD_FAILURE() << e.file << ":" << e.line << ": " << error->text();
    for (const auto& w : warnings) ADD_FAILURE() << e.file << ":" << e.line << ": " << w.text();
    for (std::sregex_iterator it(e.text.begin(), e.text.end(), named), end; it != end; ++it)
      EXPECT_TRUE(fs::exists(kShow / (*it)[2].str()))
          << e.file << ":" << e.line << ": " << (*it)[2] << " is not in the demo show";
    // Played dry on the demo show, it meets no message (a missing range label, say).
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&compiled);
    if (!bytes) continue;
    const fs::path script = fs::temp_directory_path() / ("docs_example_" + std::to_string(e.line) +
                                                         "_" + std::to_string(::getpid()) + ".SHW");
    std::ofstream(script, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    const auto run =
        testing::runCommand(SEQTOOL_BINARY, "show --json --max-seconds 600 --dir " +
                                                kShow.string() + " " + script.string());
    fs::remove(script);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"message\":{}"), std::string::npos)
        << e.file << ":" << e.line << ": " << run.output;
  }
}

TEST(DocsExamples, EveryKeyScriptParses) {
  const auto blocks = examples("keys");
  ASSERT_FALSE(blocks.empty());
  for (const Example& e : blocks) {
    std::string error;
    EXPECT_TRUE(parseKeyScript(e.text, error)) << e.file << ":" << e.line << ": " << error;
  }
}

// The swatches in docs/ are what `seqtool palette` draws now, pixel for pixel.
TEST(DocsExamples, PaletteSwatchesAreWhatSeqtoolDraws) {
  for (const std::string kind : {"vga", "ega"}) {
    const fs::path fresh = fs::temp_directory_path() /
                           ("docs_palette_" + kind + "_" + std::to_string(::getpid()) + ".png");
    const auto run = testing::runCommand(SEQTOOL_BINARY, "palette " + kind + " " + fresh.string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::string error;
    const auto drawn = authoring::readPng(fresh.string(), error);
    ASSERT_TRUE(drawn) << error;
    const fs::path page = fs::path(PROJECTOR_SOURCE_DIR) / "docs" / ("palette-" + kind + ".png");
    const auto documented = authoring::readPng(page.string(), error);
    ASSERT_TRUE(documented) << error;
    ASSERT_EQ(drawn->width, documented->width) << kind;
    ASSERT_EQ(drawn->height, documented->height) << kind;
    EXPECT_TRUE(drawn->colours == documented->colours)
        << page << " is out of date: seqtool palette " << kind << " " << page;
    fs::remove(fresh);
  }
}

}  // namespace
}  // namespace projector
