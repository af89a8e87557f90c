// The video module: found only where the program was installed, refused clearly when missing,
// and a writer of it that fails frees what it made and leaves no file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "export/output_geometry.h"
#include "export/video_module.h"
#include "support/run_command.h"

namespace projector {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;

// Checks the video module from two sides. One test runs a lone copy of the program as a child
// process and judges it by exit status, message and files; the other loads the module into the
// test process and drives its writers directly. Both work in the fixture's temporary folder, whose
// out subfolder starts empty, so whatever is found there came from the export under test.
const fs::path kShow = fs::path(PROJECTOR_BUILD_DIR) / "demo" / "show";

class VideoModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders; the removal below clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("projector-module-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST_F(VideoModuleTest, AProgramWithoutItsModuleRefusesVideoYetExportsGif) {
  if (fs::exists(fs::path(PROJECTOR_MODULE_DIR) / kVideoModuleFile))
    GTEST_SKIP() << "a module is installed on this machine";
  if (!fs::exists(kShow / "DEMO.SHW")) GTEST_SKIP() << "the demo show is not built";
  // The program alone in a folder of its own; a file of the module's name where it is run
  // from, which must not be taken for it.
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "work");
  const fs::path program = dir_ / "bin" / "projector";
  fs::copy_file(PROJECTOR_BINARY, program);
  writeText(dir_ / "work" / kVideoModuleFile, "not a module");
  // Runs the copy from the work folder, so the false module lies in the current directory but not
  // beside the program.
  const auto run = [&](const std::string& file) {
    return runCommand("cd " + (dir_ / "work").string() + " && " + program.string(),
                      "--dir " + kShow.string() + " R=1 --max-ticks 20 --quiet --export " +
                          (dir_ / "out" / file).string());
  };

  auto r = run("show.mp4");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("video export is not available: projector-video.so not found"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));

  // Now a file that cannot be loaded lies beside the program. The message must name that folder
  // instead of saying not found, which shows that the lookup reached it.
  writeText(dir_ / "bin" / kVideoModuleFile, "damaged");
  r = run("show.webm");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("video export is not available: " + (dir_ / "bin").string()),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));

  // The damaged module is still in place, so this also shows that a GIF export does not depend on
  // it.
  r = run("show.gif");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "out" / "show.gif"));
}

TEST_F(VideoModuleTest, AWriterThatFailsIsAnExportErrorAndLeavesNoFile) {
  std::string reason;
  const VideoModule* module = openVideoModule(PROJECTOR_VIDEO_MODULE, reason);
  ASSERT_NE(module, nullptr) << reason;
  EXPECT_TRUE(module->codecsAvailable(videoCodecsOf(ExportKind::Mp4, false), reason)) << reason;
  EXPECT_FALSE(module->codecsAvailable({"mp4", "no-such-encoder", "aac"}, reason));
  EXPECT_NE(reason.find("no-such-encoder"), std::string::npos) << reason;

  const OutputGeometry geometry = outputGeometry(DisplayKind::Vga, 1, AspectHandling::PixelAspect);
  const auto settingsFor = [&](const std::string& file, ExportKind kind) {
    ExportSettings s;
    s.path = (dir_ / "out" / file).string();
    s.kind = kind;
    return s;
  };
  // A null reason means the case must not throw; a null use means that opening the writer alone
  // must fail.
  const struct {
    const char* what;
    ExportSettings settings;
    const char* reason;
    std::function<void(VideoWriter&)> use;
  } cases[] = {
      {"its folder has gone", settingsFor("gone/show.mp4", ExportKind::Mp4), "there is no folder",
       nullptr},
      {"the encoder refuses its settings",
       [&] {
         ExportSettings s = settingsFor("show.webm", ExportKind::Webm);
         s.quality = 99;
         return s;
       }(),
       "libvpx-vp9", nullptr},
      {"it ends with no picture", settingsFor("empty.mkv", ExportKind::Mkv), "no picture",
       [](VideoWriter& writer) { writer.finish(1000000); }},
      {"it is dropped unfinished", settingsFor("dropped.mp4", ExportKind::Mp4), nullptr,
       [](VideoWriter& writer) {
         ShownPicture picture;
         picture.width = kScreenWidth;
         picture.rows = visibleRows(DisplayKind::Vga);
         picture.indices.assign(static_cast<std::size_t>(picture.width) * picture.rows, 3);
         // One picture and some sound go in, but finish is never called, so the cleanup falls to
         // the writer's destruction.
         writer.show(picture, 0);
         const std::vector<int16_t> sound(4800, 1000);
         writer.sound(sound);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The writer lives inside the try block, so it is destroyed, normally or by unwinding,
      // before the folder is checked below.
      std::unique_ptr<VideoWriter> writer = module->open(c.settings, geometry, 2);
      if (c.use) c.use(*writer);
      EXPECT_EQ(c.reason, nullptr) << "no failure";
    } catch (const ExportError& error) {
      // This must stop the test, since the null reason would otherwise be passed to find.
      ASSERT_NE(c.reason, nullptr) << error.what();
      EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.what();
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  }
}

}  // namespace
}  // namespace projector
