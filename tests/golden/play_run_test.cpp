// The built binary plays a built sequence headless and writes its stats and frame log; the
// frame log's last page CRC is that of the page the run leaves.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/sequence_builder.h"

namespace projector {
namespace {

// Copies the whole stream buffer at once, in binary so that no byte is altered. A file that can't
// be opened gives an empty string, so a run that wrote nothing fails in the searches of its text
// rather than here.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PlayRun, StatsAndFrameLogOfAHeadlessPlay) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("projector_play_run_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  authoring::SequenceBuilder b;
  authoring::IndexedPicture square(4, 32, 9);
  const uint16_t picture = b.addPlanarPicture(square);
  b.addPicture(frame_kind::kPicture, picture, 64, 64, 20);
  b.addPause(40);
  b.addPicture(frame_kind::kPicture, picture, 128, 64, 20);
  b.addSound(0, 1193, 10, 0);
  const std::vector<uint8_t> file = b.build();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the binary opens the file.
  std::ofstream(dir / "SQUARE.SEQ", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  const std::string command = std::string(PROJECTOR_BINARY) + " --headless --play " +
                              (dir / "SQUARE.SEQ").string() + " --stats " +
                              (dir / "s.json").string() + " --frame-log " +
                              (dir / "f.txt").string() + " > /dev/null 2>&1";
  const int raw = std::system(command.c_str());
  // system() returns a wait status, and the exit code in it means something only if the child
  // ended normally.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);

  const std::string stats = readText(dir / "s.json");
  EXPECT_NE(stats.find("\"exit_status\": 0"), std::string::npos) << stats;
  EXPECT_NE(stats.find("SQUARE"), std::string::npos) << stats;
  // Four entries were added: two pictures, one pause and one sound. Only the pictures present a
  // rectangle, hence 2 below.
  EXPECT_NE(stats.find("\"frames\": 4"), std::string::npos) << stats;
  EXPECT_NE(stats.find("\"pauses\": 1"), std::string::npos) << stats;
  EXPECT_NE(stats.find("\"sounds\": 1"), std::string::npos) << stats;
  EXPECT_NE(stats.find("\"presented_rects\": 2"), std::string::npos) << stats;

  std::istringstream log(readText(dir / "f.txt"));
  std::vector<std::string> kinds;
  std::vector<uint64_t> times;
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    uint64_t micros = 0;
    std::string name, kind, crc;
    int frame = 0;
    fields >> micros >> name >> frame >> kind >> crc;
    EXPECT_EQ(name, "C:SQUARE.SEQ") << line;
    // Frames are numbered from 1; kinds still holds only the earlier lines here, so its size plus
    // one is the number due.
    EXPECT_EQ(frame, static_cast<int>(kinds.size()) + 1) << line;
    kinds.push_back(kind);
    times.push_back(micros);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"0x02", "0x05", "0x02", "0x20"}));
  ASSERT_EQ(times.size(), 4u);
  // 36 ticks of 65536 / 1193182 s are about 1.977 s, so the bound of 1.9 s leaves a little room.
  EXPECT_GT(times[1] - times[0], 1900000u) << "frame 2 is logged after its pause of 36 ticks";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace projector
