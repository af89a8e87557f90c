// `--audio` on a headless run of a sequence with sound frames, as a person runs it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sequence/frame_entry.h"
#include "sequence/mini_sequence.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::Entry;

constexpr double kRate = 48000;
// One tick is 65,536 counts of a 1,193,182 Hz timer, so about 54,925 microseconds.
constexpr double kTickMicros = 65536.0 * 1e6 / 1193182.0;

// Packs a tone into the eight bytes of a frame entry. The second byte is the sound kind, 0 for a
// tone, and both values go low byte first: divisor 1193 (0x04A9) becomes A9 04.
Entry toneFrame(uint16_t divisor, uint16_t length) {
  return {frame_kind::kSound,
          0,
          static_cast<uint8_t>(divisor & 0xFF),
          static_cast<uint8_t>(divisor >> 8),
          static_cast<uint8_t>(length & 0xFF),
          static_cast<uint8_t>(length >> 8),
          0,
          0};
}

std::vector<int16_t> wavSamples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b(std::istreambuf_iterator<char>(in), {});
  std::vector<int16_t> s;
  // Samples start after the 44-byte header, low byte first. Testing at + 1 drops an odd last byte
  // and makes a file with no samples give an empty list.
  for (std::size_t at = 44; at + 1 < b.size(); at += 2)
    s.push_back(static_cast<int16_t>(b[at] | b[at + 1] << 8));
  return s;
}

struct Span {
  std::size_t first, last;  // samples
};

// Stretches where the signal is loud, split by at least 5 ms of quiet.
std::vector<Span> loudSpans(const std::vector<int16_t>& s) {
  std::vector<Span> spans;
  const auto quietGap = static_cast<std::size_t>(kRate * 0.005);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < 5000) continue;
    // The gap is counted from the last loud sample, not from the start of the span, so the short
    // dips through zero inside a tone don't split it. At 48,000 Hz the limit is 240 samples: 239
    // still joins, 240 starts a new span.
    if (!spans.empty() && i - spans.back().last < quietGap) {
      spans.back().last = i;
    } else {
      spans.push_back({i, i});
    }
  }
  return spans;
}

double crossingsHz(const std::vector<int16_t>& s, const Span& span) {
  // Leaves out 10 ms at each end, so the edges of the tone don't disturb the measured pitch.
  const std::size_t margin = 480;
  std::vector<double> at;
  // The margin is added to i rather than taken from span.last, because an unsigned subtraction
  // would wrap on a short span.
  for (std::size_t i = span.first + margin + 1; i + margin < span.last; ++i) {
    const double a = s[i - 1], b = s[i];
    // Places the crossing between the two samples by linear interpolation: a = -300 and b = 100
    // give -300 / -400, or 0.75 of a sample after i - 1.
    if ((a < 0) != (b < 0)) at.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  if (at.size() < 3) return 0;
  // n crossings enclose n - 1 half-periods, hence the division by 2. Fewer than three give 0
  // above, which fails the pitch checks.
  return (static_cast<double>(at.size()) - 1) / 2 / ((at.back() - at.front()) / kRate);
}

TEST(AudioOption, AHeadlessRunWritesItsTonesAndClicksToAWav) {
  testing::TestProjector t;
  Projector& p = t.p();
  // A 1,000 Hz tone of 10 ticks, a 4-tick pause, 500 Hz for 1 tick, a pause, clicks A and B.
  testing::installSequence(p, {toneFrame(1193, 18), testing::delayEntry(frame_kind::kPause, 0),
                               toneFrame(2386, 1), testing::delayEntry(frame_kind::kPause, 0),
                               Entry{frame_kind::kSound, 3, 0, 0, 0, 0, 0, 0},
                               testing::delayEntry(frame_kind::kPause, 0)});
  const Bank& bank = p.image.current();
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("projector_audio_option_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the command opens it.
  std::ofstream(dir / "TONES.SEQ", std::ios::binary)
      .write(reinterpret_cast<const char*>(bank.data()), bank.extent());
  const auto wav = dir / "tones.wav";
  const std::string command = std::string(PROJECTOR_BINARY) + " --headless --play " +
                              (dir / "TONES.SEQ").string() + " --audio " + wav.string() +
                              " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<int16_t> s = wavSamples(wav);
  std::filesystem::remove_all(dir);

  const std::vector<Span> spans = loudSpans(s);
  // Stops the test here on a wrong count, since the checks below index all four spans.
  ASSERT_EQ(spans.size(), 4u);
  const auto millis = [](std::size_t samples) {
    return static_cast<double>(samples) / kRate * 1e3;
  };
  EXPECT_NEAR(millis(spans[0].last - spans[0].first), 10 * kTickMicros / 1e3, 1.0);
  EXPECT_NEAR(crossingsHz(s, spans[0]), 1193182.0 / 1193, 1193182.0 / 1193 * 0.005);
  EXPECT_NEAR(millis(spans[1].last - spans[1].first), kTickMicros / 1e3, 1.0);
  EXPECT_NEAR(crossingsHz(s, spans[1]), 1193182.0 / 2386, 1193182.0 / 2386 * 0.005);
  // The clicks: burst A (0.71 ms) and burst B (0.21 ms), two ticks apart.
  EXPECT_LT(millis(spans[2].last - spans[2].first), 1.5);
  EXPECT_LT(millis(spans[3].last - spans[3].first), 1.0);
  // The wait between clicks ends on a tick boundary, so the distance depends on where in a tick
  // the first one began; hence a whole tick of tolerance.
  EXPECT_NEAR(millis(spans[3].first - spans[2].first), 2 * kTickMicros / 1e3, kTickMicros / 1e3);
  // The file ends at rest.
  EXPECT_EQ(s.back(), 0);
}

}  // namespace
}  // namespace projector
