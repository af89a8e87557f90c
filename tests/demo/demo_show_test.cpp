// The demo show, played whole and headless with R=1, as a person would run it: every scene must
// end on the picture a person has checked once (the CRC-32 of its last frame in the frame log),
// after the number of frames and at the virtual time recorded beside it.
//
// After a deliberate change of the demo, regenerate the expectations with
//   PROJECTOR_UPDATE_GOLDEN=1 build/tests/projector_tests --gtest_filter='DemoShow.*'
// and look at the pictures it writes into build/demo-pictures/ before committing them: each is
// the page at the end of its scene as the show reaches it (NN-NAME.png, in playing order).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SceneResult {
  std::string sequence;
  int frames = 0;
  std::string lastCrc;
  long long endMicros = 0;
  bool operator==(const SceneResult&) const = default;
};

std::string line(const SceneResult& r) {
  std::ostringstream s;
  s << r.sequence << " " << r.frames << " " << r.lastCrc << " " << r.endMicros;
  return s.str();
}

// One result per play, in order, from a frame log ("TIME SEQUENCE FRAME KIND CRC" lines).
std::vector<SceneResult> scenesOf(const fs::path& log) {
  std::vector<SceneResult> scenes;
  std::ifstream in(log);
  std::string text;
  int previousFrame = 1 << 30;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    long long time = 0;
    std::string sequence, kind, crc;
    int frame = 0;
    fields >> time >> sequence >> frame >> kind >> crc;
    if (scenes.empty() || scenes.back().sequence != sequence || frame <= previousFrame - 1000 ||
        (frame < previousFrame && frame == 1)) {
      scenes.push_back({sequence, 0, "", 0});
    }
    previousFrame = frame;
    SceneResult& r = scenes.back();
    ++r.frames;
    r.lastCrc = crc;
    r.endMicros = time;
  }
  return scenes;
}

int run(const std::string& command) {
  return std::system(command.c_str());
}

// The page at the end of scene `count` of the built-in show as the show reaches it: a script
// that plays the scenes up to that one and ends, run with a screenshot at its end. Scenes
// build on what the one before left on the screen, so a scene played alone would not show it.
void screenshotAfter(const std::vector<SceneResult>& scenes, std::size_t count,
                     const fs::path& show, const fs::path& png) {
  const fs::path text = png.parent_path() / "upto.txt";
  const fs::path script = png.parent_path() / "UPTO.SHW";
  {
    std::ofstream out(text);
    out << "NOP\nKEYOFF\nEXITKEYON\nQUITON\n";
    for (std::size_t i = 0; i < count; ++i)
      out << "LOAD \"" << scenes[i].sequence.substr(scenes[i].sequence.find(':') + 1)
          << "\"\nPLAY\n";
    out << "END\n";
  }
  run(std::string(SEQTOOL_BINARY) + " script compile " + text.string() + " " + script.string() +
      " >/dev/null");
  run(std::string(PROJECTOR_BINARY) + " --headless R=1 --dir " + show.string() + " --script " +
      script.string() + " --screenshot " + png.string() + " 2>/dev/null");
}

std::string pictureName(const std::vector<SceneResult>& scenes, std::size_t i) {
  const std::string name = scenes[i].sequence.substr(scenes[i].sequence.find(':') + 1);
  return (i < 9 ? "0" : "") + std::to_string(i + 1) + "-" + name.substr(0, name.find('.')) + ".png";
}

TEST(DemoShow, EveryScenePlaysToItsCheckedPicture) {
  const fs::path show = fs::path(PROJECTOR_BUILD_DIR) / "demo" / "show";
  ASSERT_TRUE(fs::exists(show / "CRED.SEQ")) << "the demo show is not built";
  const fs::path work = fs::path(PROJECTOR_BUILD_DIR) / "demo-test";
  fs::create_directories(work);
  const fs::path log = work / "frames.log";
  const fs::path stats = work / "stats.json";
  const std::string command = std::string(PROJECTOR_BINARY) + " --headless R=1 --dir " +
                              show.string() + " --frame-log " + log.string() + " --stats " +
                              stats.string() + " 2>" + (work / "stderr.txt").string();
  ASSERT_EQ(run(command), 0);

  const std::vector<SceneResult> scenes = scenesOf(log);
  ASSERT_EQ(scenes.size(), 52u) << "CRED.SEQ and the 51 scenes of the built-in script";
  std::string statsText;
  {
    std::ifstream in(stats);
    std::stringstream s;
    s << in.rdbuf();
    statsText = s.str();
  }
  EXPECT_NE(statsText.find("\"message\": null"), std::string::npos) << "a scene showed a message";

  const fs::path goldenPath =
      fs::path(PROJECTOR_SOURCE_DIR) / "tests" / "demo" / "demo_show.golden";
  if (std::getenv("PROJECTOR_UPDATE_GOLDEN")) {
    std::ofstream out(goldenPath);
    out << "# sequence, frames played, CRC-32 of the page after the last frame, virtual end time "
           "(us)\n";
    for (const SceneResult& r : scenes) out << line(r) << "\n";
    const fs::path pictures = fs::path(PROJECTOR_BUILD_DIR) / "demo-pictures";
    fs::create_directories(pictures);
    for (std::size_t i = 0; i < scenes.size(); ++i)
      screenshotAfter(scenes, i + 1, show, pictures / pictureName(scenes, i));
    GTEST_SKIP() << "expectations written to " << goldenPath << "; pictures in " << pictures;
  }

  std::ifstream in(goldenPath);
  ASSERT_TRUE(in) << "no expectations at " << goldenPath;
  std::vector<std::string> expected;
  for (std::string text; std::getline(in, text);)
    if (!text.empty() && text[0] != '#') expected.push_back(text);
  ASSERT_EQ(expected.size(), scenes.size());
  const fs::path failures = fs::path(PROJECTOR_BUILD_DIR) / "golden-failures";
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (line(scenes[i]) == expected[i]) continue;
    fs::create_directories(failures);
    const fs::path picture = failures / ("demo-" + pictureName(scenes, i));
    screenshotAfter(scenes, i + 1, show, picture);
    ADD_FAILURE() << "scene " << i + 1 << " differs:\n  expected " << expected[i] << "\n  actual   "
                  << line(scenes[i]) << "\n  its last picture: " << picture.string();
  }
}

}  // namespace

namespace {

// The demo's own show script plays its tour: its key card, a round of scenes with a branch on
// the round counter, a range between labels, a play cut short by variable 28, and the end card
// preloaded into the save bank and played from there.
TEST(DemoShow, ItsShowScriptTakesTheTour) {
  const fs::path show = fs::path(PROJECTOR_BUILD_DIR) / "demo" / "show";
  ASSERT_TRUE(fs::exists(show / "DEMO.SHW")) << "the demo show is not built";
  const fs::path work = fs::path(PROJECTOR_BUILD_DIR) / "demo-test";
  fs::create_directories(work);
  const fs::path log = work / "script-frames.log";
  ASSERT_EQ(run(std::string(PROJECTOR_BINARY) + " --headless R=1 --script " +
                (show / "DEMO.SHW").string() + " --dir " + show.string() + " --frame-log " +
                log.string() + " 2>/dev/null"),
            0);
  // Each play with its frame count where the script decides it (a range, variable 28, the bank
  // swapped in); the others play whole. The frame log names a play by the file loaded last, so
  // the end card swapped in from the save bank shows under the name of the scene before it.
  std::vector<std::string> plays;
  for (const SceneResult& r : scenesOf(log))
    plays.push_back(r.sequence + " " + std::to_string(r.frames));
  const std::vector<std::string> expected = {
      "C:TOUR.SEQ",   "C:ZEP00.SEQ",   "C:ZEP02.SEQ",    "C:ZEP04.SEQ", "C:ZEP10B.SEQ",
      "C:ZEP11.SEQ",  "C:ZEP16.SEQ",   "C:ZEP18.SEQ",    "C:ZEP29.SEQ", "C:ZEP32.SEQ",
      "C:ZEP38.SEQ",  "C:ZEP39.SEQ",   "C:ZEP44.SEQ 15", "C:ZEP45.SEQ", "C:ZEP58.SEQ 12",
      "C:ZEP58B.SEQ", "C:ZEP58B.SEQ 8"};
  ASSERT_EQ(plays.size(), expected.size()) << ::testing::PrintToString(plays);
  for (std::size_t i = 0; i < plays.size(); ++i) {
    const bool counted = expected[i].find(' ') != std::string::npos;
    EXPECT_EQ(counted ? plays[i] : plays[i].substr(0, plays[i].find(' ')), expected[i])
        << "play " << i + 1;
  }
}

}  // namespace

namespace {

// The show is there to be watched, but it also exercises the player: each frame kind, effect,
// sound, packing form and header setting listed in features.txt appears in some scene, read
// from the built files as demo/coverage reads them.
TEST(DemoShow, UsesEveryFeatureOnItsList) {
  const fs::path show = fs::path(PROJECTOR_BUILD_DIR) / "demo" / "show";
  ASSERT_TRUE(fs::exists(show / "CRED.SEQ")) << "the demo show is not built";
  const fs::path work = fs::path(PROJECTOR_BUILD_DIR) / "demo-test";
  fs::create_directories(work);
  const fs::path used = work / "features-used.txt";
  ASSERT_EQ(run("bash " + (fs::path(PROJECTOR_SOURCE_DIR) / "demo" / "coverage").string() +
                " --names " + show.string() + " " + SEQTOOL_BINARY + " >" + used.string()),
            0);
  std::set<std::string> found;
  {
    std::ifstream in(used);
    for (std::string text; std::getline(in, text);) found.insert(text);
  }
  std::ifstream list(fs::path(PROJECTOR_SOURCE_DIR) / "tests" / "demo" / "features.txt");
  ASSERT_TRUE(list) << "no features.txt";
  std::string missing;
  for (std::string text; std::getline(list, text);)
    if (!text.empty() && text[0] != '#' && !found.contains(text)) missing += "\n  " + text;
  EXPECT_EQ(missing, "") << "the demo show no longer uses:" << missing;
}

}  // namespace
