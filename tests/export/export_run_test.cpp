// --export as a person uses it: the files are read back with the FFmpeg command-line tools and
// compared with the headless screenshot and the --audio WAV of the same run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_command.h"

namespace projector {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;

const fs::path kShow = fs::path(PROJECTOR_BUILD_DIR) / "demo" / "show";
const std::string kProjector = PROJECTOR_BINARY;

bool haveTool(const std::string& name) {
  return runCommand("command -v", name).status == 0;
}

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

class ExportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg/ffprobe missing";
    if (!fs::exists(kShow / "CRED.SEQ")) GTEST_SKIP() << "the demo show is not built";
    dir_ = fs::temp_directory_path() /
           ("projector-export-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  testing::CommandResult projector(const std::string& args) {
    return runCommand(kProjector, "--dir " + kShow.string() + " " + args);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Every frame of a picture or video file as RGB, 3 bytes a pixel, at width x height.
  std::vector<uint8_t> rgbFrames(const std::string& file, int width, int height) {
    const std::string raw = path("frames.rgb");
    const auto r =
        runCommand("ffmpeg", "-v error -y -i " + file + " -vf scale=" + std::to_string(width) +
                                 ":" + std::to_string(height) +
                                 ":flags=neighbor -fps_mode passthrough -f rawvideo "
                                 "-pix_fmt rgb24 " +
                                 raw);
    EXPECT_EQ(r.status, 0) << r.output;
    return readBytes(raw);
  }
  std::string probe(const std::string& file, const std::string& entries) {
    return runCommand("ffprobe", "-v error -of default=nw=1 -show_entries " + entries + " " + file)
        .output;
  }
  // Mono 16-bit samples at 48 kHz.
  std::vector<int16_t> samples(const std::string& file) {
    const std::string raw = path("sound.raw");
    const auto r =
        runCommand("ffmpeg", "-v error -y -i " + file + " -vn -ac 1 -ar 48000 -f s16le " + raw);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<uint8_t> b = readBytes(raw);
    std::vector<int16_t> s(b.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
    return s;
  }
  fs::path dir_;
};

double numberAfter(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

uint64_t elapsedMicros(const fs::path& stats) {
  const std::vector<uint8_t> b = readBytes(stats);
  return static_cast<uint64_t>(numberAfter(std::string(b.begin(), b.end()), "\"elapsed_us\": "));
}

double psnr(const uint8_t* a, const uint8_t* b, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * double(a[i] - b[i]);
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(n) / sum);
}

// The stretch of a run that ends at `end` microseconds, cut so that its last video frame (at
// 70 Hz) shows the page that the run's screenshot captures: the run ends just after the frame's
// instant, and before the next one. It begins up to 3 s before, so that the picture is coded
// as inside a whole show, from the pictures before it, not as the stream's first key frame.
std::string lastFrameAt(int frame) {
  const uint64_t end = static_cast<uint64_t>(frame) * 1000000 / 70 + 1;
  const uint64_t lead = std::min<uint64_t>(end - 1, 3000000);
  char args[96];
  std::snprintf(args, sizeof args, "--start %.6f --duration %.6f",
                static_cast<double>(end - lead) / 1e6, static_cast<double>(lead) / 1e6);
  return args;
}

constexpr std::size_t kPage = 640 * 480 * 3;

TEST_F(ExportRun, VideoFramesMatchTheScreenshotsAtTheirTimes) {
  // Chosen times: the title, a moving object, a palette cycle, a dissolve, the most dithered
  // picture (the hardest for the encoders).
  for (const int frame : {70, 800, 2100, 2900, 4500}) {
    SCOPED_TRACE(frame);
    const std::string mp4 = path("part.mp4"), webm = path("part.webm"), mkv = path("part.mkv"),
                      shot = path("shot.png");
    auto r = projector("R=1 --export " + mp4 + " " + lastFrameAt(frame) + " --screenshot " + shot);
    ASSERT_EQ(r.status, 0) << r.output;
    // At the video's own size (1280 x 960), each stored pixel a 2 x 2 block.
    const std::vector<uint8_t> large = rgbFrames(shot, 1280, 960);
    ASSERT_EQ(large.size(), 4 * kPage);
    const std::vector<uint8_t> video = rgbFrames(mp4, 1280, 960);
    ASSERT_GE(video.size(), 4 * kPage);
    EXPECT_GE(psnr(video.data() + video.size() - 4 * kPage, large.data(), 4 * kPage), 35.0);
    r = projector("R=1 --export " + webm + " " + lastFrameAt(frame));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<uint8_t> web = rgbFrames(webm, 1280, 960);
    ASSERT_GE(web.size(), 4 * kPage);
    EXPECT_GE(psnr(web.data() + web.size() - 4 * kPage, large.data(), 4 * kPage), 35.0) << "VP9";
    const std::vector<uint8_t> screenshot = rgbFrames(shot, 640, 480);
    ASSERT_EQ(screenshot.size(), kPage);

    r = projector("R=1 --lossless --scale 1 --export " + mkv + " " + lastFrameAt(frame));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<uint8_t> exact = rgbFrames(mkv, 640, 480);
    ASSERT_GE(exact.size(), kPage);
    EXPECT_TRUE(std::equal(screenshot.begin(), screenshot.end(), exact.end() - kPage));
  }
}

// The length of a file's first video stream in seconds, as its container states it, from its
// first picture (WebM's pictures begin when the sound's start padding ends).
double videoStreamSeconds(const std::string& probed) {
  const double start = numberAfter(probed, "start_time=");
  const double stated = numberAfter(probed, "duration=");
  if (stated > 0) return stated;
  // Matroska keeps it as a tag, HH:MM:SS.fraction.
  const auto at = probed.find("DURATION=");
  if (at == std::string::npos) return -1;
  int hours = 0, minutes = 0;
  double seconds = 0;
  if (std::sscanf(probed.c_str() + at + 9, "%d:%d:%lf", &hours, &minutes, &seconds) != 3) return -1;
  return hours * 3600.0 + minutes * 60.0 + seconds - std::max(start, 0.0);
}

TEST_F(ExportRun, AVideoLastsAsLongAsTheRunAndItsSoundIsTheWav) {
  for (const std::string name : {"show.mp4", "show.webm"}) {
    SCOPED_TRACE(name);
    const std::string file = path(name), wav = path("show.wav"), stats = path("stats.json");
    // Long enough that pictures stand still for a while near the end: a stream whose frames
    // are reordered loses the time between its last decoding and showing times there.
    const auto r = projector("R=1 --max-ticks 500 --scale 1 --export " + file + " --audio " + wav +
                             " --stats " + stats);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("real time"), std::string::npos) << "a progress bar off a terminal";
    const double length = static_cast<double>(elapsedMicros(stats)) / 1e6;
    ASSERT_GT(length, 10);
    const std::string streams = probe(file, "stream=codec_type,codec_name:format=duration");
    EXPECT_NE(streams.find("codec_type=video"), std::string::npos) << streams;
    EXPECT_NE(streams.find("codec_type=audio"), std::string::npos) << streams;
    EXPECT_NEAR(numberAfter(streams, "duration="), length, 1.0 / 70 + 0.021) << streams;
    // The pictures last as long as the run, to the next frame instant (WebM counts whole
    // milliseconds).
    const std::string video = runCommand("ffprobe",
                                         "-v error -select_streams v:0 -show_entries "
                                         "stream=start_time,duration:stream_tags=DURATION "
                                         "-of default=nw=1 " +
                                             file)
                                  .output;
    EXPECT_GE(videoStreamSeconds(video), length - 0.001) << video;
    EXPECT_LE(videoStreamSeconds(video), length + 1.0 / 70 + 0.001) << video;

    const std::vector<int16_t> reference = samples(wav), track = samples(file);
    const double audioFrame = 1024.0;
    EXPECT_NEAR(static_cast<double>(track.size()), static_cast<double>(reference.size()),
                audioFrame);
    // Loudness envelope: RMS in 50 ms windows, the same shape within a tolerance for the codec.
    const std::size_t window = 2400;
    double loud = 0, misfit = 0, energy = 0;
    for (std::size_t at = 0; at + window <= std::min(reference.size(), track.size());
         at += window) {
      double a = 0, b = 0;
      for (std::size_t i = at; i < at + window; ++i) {
        a += double(reference[i]) * reference[i];
        b += double(track[i]) * track[i];
      }
      a = std::sqrt(a / window);
      b = std::sqrt(b / window);
      loud = std::max(loud, a);
      misfit += (a - b) * (a - b);
      energy += a * a;
    }
    ASSERT_GT(loud, 1000) << "the stretch has sound";
    EXPECT_LT(std::sqrt(misfit / energy), 0.25);
  }
}

TEST_F(ExportRun, GifFramesArePagesAndTheirDelaysAddUpToTheRun) {
  const std::string gif = path("show.gif"), pattern = path("png/%05d.png"),
                    stats = path("stats.json"), shot = path("shot.png");
  auto r = projector("R=1 --max-ticks 250 --export " + gif + " --stats " + stats +
                     " --screenshot " + shot);
  ASSERT_EQ(r.status, 0) << r.output;
  r = projector("R=1 --max-ticks 250 --export " + pattern);
  ASSERT_EQ(r.status, 0) << r.output;
  const uint64_t length = elapsedMicros(stats);

  // Delays, as the decoder reads them.
  const std::string durations = probe(gif, "frame=pkt_duration_time,duration_time");
  // Older tools name it pkt_duration_time, newer ones duration_time.
  const std::string key = durations.find("pkt_duration_time=") != std::string::npos
                              ? "pkt_duration_time="
                              : "duration_time=";
  std::vector<double> starts;
  double total = 0;
  std::istringstream lines(durations);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key, 0) != 0) continue;
    starts.push_back(total);
    total += std::atof(line.c_str() + key.size());
  }
  EXPECT_NEAR(total, static_cast<double>(length) / 1e6, 0.010);
  ASSERT_GT(starts.size(), 20u);

  // The PNG frames and their start times.
  std::vector<std::pair<uint64_t, std::string>> timeline;
  std::ifstream in(dir_ / "png" / "timeline.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    uint64_t at = 0;
    ASSERT_TRUE(fields >> name >> at) << line;
    if (name != "end") timeline.emplace_back(at, name);
  }
  ASSERT_FALSE(timeline.empty());

  const std::vector<uint8_t> frames = rgbFrames(gif, 640, 480);
  ASSERT_EQ(frames.size(), starts.size() * kPage);
  // The pattern's files are numbered from 1 in the order of the timeline.
  const std::vector<uint8_t> pages = rgbFrames(path("png/%05d.png"), 640, 480);
  ASSERT_EQ(pages.size(), timeline.size() * kPage);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // The frame shows a page that stood within its first hundredth (rounding) to 3/100 s
    // (changes closer than 2/100 s are one frame, the later picture winning).
    bool matched = false;
    for (std::size_t j = 0; j < timeline.size() && !matched; ++j) {
      const double t = static_cast<double>(timeline[j].first) / 1e6;
      if (t < starts[i] - 0.0051 || t > starts[i] + 0.0301) continue;
      matched = std::memcmp(pages.data() + j * kPage, frames.data() + i * kPage, kPage) == 0;
    }
    EXPECT_TRUE(matched) << "GIF frame " << i << " at " << starts[i] << " s";
  }
  const std::vector<uint8_t> screenshot = rgbFrames(shot, 640, 480);
  EXPECT_TRUE(std::equal(screenshot.begin(), screenshot.end(), frames.end() - kPage));
}

TEST_F(ExportRun, RefusedExportsWriteNothing) {
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {"R=1 --export " + path("show.avi"), 2},
      {"R=1 --export " + path("missing/show.mp4"), 2},
      {"R=1 --export " + path("show.webm") + " --lossless", 2},
      {"R=1 --export " + path("show.gif") + " --fps 30", 2},
      {"R=1 --export " + path("show.mp4") + " --start 100000", 2},
      // Loops forever; slow timings make the hour of the dry run pass in few rounds.
      {"T=500 P=500 --export " + path("show.gif"), 2},
  };
  for (const auto& c : cases) {
    const auto r = projector(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find("projector: "), std::string::npos) << c.args;
  }
  EXPECT_TRUE(fs::is_empty(dir_));
  const auto r = projector("R=1 --export /proc/show.mp4");
  EXPECT_EQ(r.status, 2) << r.output;
}

TEST_F(ExportRun, AnOutputThatFailsWhileWrittenIsStatusThreeAndLeavesNothing) {
  // A file-size limit (in blocks of 512 bytes) that a file passes after the first pictures; a
  // PNG pattern's frames are small, so one of them passes a lower one. The PNG folders are
  // made by the export, and go with its frames.
  const struct {
    std::string target;
    int limitBlocks;
    std::string named;  // the file the message names
  } cases[] = {
      {"show.mp4", 200, "show.mp4"},
      {"show.gif", 200, "show.gif"},
      {"made/frames/%05d.png", 20, "made/frames/0"},
  };
  for (const auto& c : cases) {
    const auto r = runCommand(
        "ulimit -f " + std::to_string(c.limitBlocks) + ";",
        kProjector + " --dir " + kShow.string() + " R=1 --quiet --export " + path(c.target));
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("an output could not be written: " + path(c.named)), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("File too large"), std::string::npos) << "the real reason";
    EXPECT_TRUE(fs::is_empty(dir_)) << c.target;
  }
}

TEST_F(ExportRun, AnInterruptedExportIsAValidShorterFile) {
  const std::string file = path("show.mp4");
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(kProjector.c_str(), kProjector.c_str(), "--dir", kShow.c_str(), "R=1", "--quiet",
            "--export", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The export never outlives the test, however the test ends: it would go on writing into a
  // folder that is removed.
  struct Child {
    pid_t pid;
    bool ended = false;
    int raw = 0;
    bool endedNow() {
      ended = ended || ::waitpid(pid, &raw, WNOHANG) == pid;
      return ended;
    }
    ~Child() {
      if (ended) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
    }
  } run{child};
  // Once the real run writes its file (after the dry run), stop it. The check that the folder
  // takes a file makes a temporary file and removes it before that, so a file that is gone by
  // the time its size is asked is passed over.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  bool writing = false;
  while (!writing && !run.endedNow() && std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (fs::directory_iterator it(dir_, error), end; !error && it != end; it.increment(error)) {
      std::error_code gone;
      const auto size = fs::file_size(it->path(), gone);
      writing = writing || (it->path().filename().string().rfind(".show.mp4.", 0) == 0 && !gone &&
                            size > 100000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(run.ended) << "the export ended before it was stopped, status " << run.raw;
  ASSERT_TRUE(writing);
  ::kill(child, SIGINT);
  ::waitpid(child, &run.raw, 0);
  run.ended = true;
  const int raw = run.raw;
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  const std::string streams = probe(file, "stream=codec_type:format=duration");
  EXPECT_NE(streams.find("codec_type=video"), std::string::npos) << streams;
  const double duration = numberAfter(streams, "duration=");
  EXPECT_GT(duration, 0.1);
  EXPECT_LT(duration, 90);
  const auto decode = runCommand("ffmpeg", "-v error -i " + file + " -f null -");
  EXPECT_EQ(decode.status, 0);
  EXPECT_TRUE(decode.output.empty()) << decode.output;
}

}  // namespace
}  // namespace projector
