/*
 * Checks the sequence overlay, which is on screen only while it waits for a key. The projector
 * therefore gets a keyboard that copies the planes at the moment of the wait. Tests look at that
 * copy for what was drawn, and at the live planes afterwards for what was put back. writeNumber,
 * which leaves its digits on the screen, is checked directly.
 */
#include "interaction/overlay.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "display/font_glyphs.h"
#include "display/registers.h"
#include "interaction/key_names.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using testing::TestProjector;

constexpr int kPlanes = 4;
constexpr uint16_t kBandTop = 191;
// The band covers pixel rows 191 to 209, so the 16 text rows from 192 have one row above them and
// two below.
constexpr uint16_t kBandRows = 19;
constexpr uint16_t kTextTop = 12 * 16;  // text row 12 of 16-pixel cells
// Counted in bytes: 40 columns are 320 pixels, the left half of a row.
constexpr uint16_t kBandColumns = 40;

using Planes = std::array<std::array<uint8_t, PlanarDisplay::kPlaneBytes>, kPlanes>;

// Returns a copy, since the live planes change again as soon as the overlay closes.
Planes planesOf(const PlanarDisplay& video) {
  Planes out;
  for (int k = 0; k < kPlanes; ++k) out[static_cast<std::size_t>(k)] = video.plane(k);
  return out;
}

uint16_t offsetOf(uint16_t row, uint16_t column) {
  return static_cast<uint16_t>(row * kBytesPerRow + column);
}

// A keyboard that keeps a copy of the screen whenever someone waits for a key: the overlay
// is only on screen while it waits.
class ScreenAtWait : public Keyboard {
 public:
  // Keeps references only, so the inner keyboard and the display must outlive this object.
  ScreenAtWait(Keyboard& inner, const PlanarDisplay& video) : inner_(inner), video_(video) {}
  bool keyWaiting() override { return inner_.keyWaiting(); }
  KeyPress readKey() override { return inner_.readKey(); }
  void waitForKey() override {
    // The copy has to be taken before the wait is passed on; once the inner call returns, the
    // overlay can be removed. A later wait overwrites an earlier copy.
    seen = planesOf(video_);
    inner_.waitForKey();
  }
  void setNumLock(bool on) override { inner_.setNumLock(on); }
  Planes seen{};

 private:
  Keyboard& inner_;
  const PlanarDisplay& video_;
};

// A picture under the band that every plane can tell apart.
void fillScreen(PlanarDisplay& video) {
  // At the same offset neighbouring planes differ by 31, so a plane restored from the wrong source
  // is noticed.
  for (int k = 0; k < kPlanes; ++k)
    for (uint32_t i = 0; i < PlanarDisplay::kPlaneBytes; ++i)
      video.setPlaneByte(k, static_cast<uint16_t>(i), static_cast<uint8_t>(i * 7 + k * 31 + 1));
}

// The text that should stand at row 12 of the band: column -> character.
void expectText(const Planes& seen, uint16_t column, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = kBandFont16[static_cast<uint8_t>(text[i])];
    for (uint16_t r = 0; r < 16; ++r) {
      const uint16_t at =
          offsetOf(static_cast<uint16_t>(kTextTop + r), static_cast<uint16_t>(column + i));
      EXPECT_EQ(seen[0][at], glyph[r]) << "'" << text[i] << "' row " << r;
      for (int k = 1; k < kPlanes; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)][at], 0);
    }
  }
}

struct OverlayRun {
  OverlayRun() : t(settings()), keyboard(t.host, t.p().screen.video) {
    // The host now points into this object, so an OverlayRun must stay where it was built.
    t.p().host.keyboard = &keyboard;
    fillScreen(t.p().screen.video);
  }
  static HeadlessSettings settings() {
    HeadlessSettings s;
    s.keys = {{0, key::kEscape}};
    return s;
  }
  Projector& p() { return t.p(); }
  // Must be declared before `keyboard`: members are built in this order, and the keyboard takes
  // references to the host and the display inside `t`.
  TestProjector t;
  ScreenAtWait keyboard;
};

TEST(SequenceOverlay, ShowsNameAndFrameOnABlackBandAndPutsThePictureBack) {
  OverlayRun run;
  Projector& p = run.p();
  const std::string name = "ZEP01.SEQ";
  // Zeroing first removes the rest of the longer initial name. The new name goes in from byte 2,
  // and that is where the overlay's text begins.
  p.fileName.bytes.fill(0);
  std::copy(name.begin(), name.end(), p.fileName.bytes.begin() + 2);
  p.header().setCurrentFrame(37);
  const Planes before = planesOf(p.screen.video);

  showSequenceOverlay(p.screen, p.fileName, p.header().currentFrame(), *p.host.keyboard);

  expectText(run.keyboard.seen, 9, name);
  expectText(run.keyboard.seen, 26, "37");
  // Everything else in the band is black; nothing outside it changed.
  for (uint16_t row = kBandTop; row < kBandTop + kBandRows; ++row) {
    for (uint16_t column = 0; column < kBandColumns; ++column) {
      // The nine characters of the name take columns 9 to 17, and "37" takes columns 26 and 27.
      const bool text = row >= kTextTop && row < kTextTop + 16 &&
                        ((column >= 9 && column < 9 + name.size()) || column == 26 || column == 27);
      if (text) continue;
      for (int k = 0; k < kPlanes; ++k)
        EXPECT_EQ(run.keyboard.seen[static_cast<std::size_t>(k)][offsetOf(row, column)], 0)
            << row << "," << column;
    }
    // The first byte right of the band must still hold the old picture while the overlay is
    // showing.
    EXPECT_EQ(run.keyboard.seen[0][offsetOf(row, kBandColumns)],
              before[0][offsetOf(row, kBandColumns)]);
  }
  EXPECT_EQ(planesOf(p.screen.video), before);
  EXPECT_TRUE(p.screen.video.atRest());
  EXPECT_TRUE(run.t.host.keyWaiting());  // the key that closed the overlay is left for others
}

TEST(SequenceOverlay, BeforeAnyLoadShowsTheInitialName) {
  OverlayRun run;
  run.p().header().setCurrentFrame(0);
  showSequenceOverlay(run.p().screen, run.p().fileName, run.p().header().currentFrame(),
                      *run.p().host.keyboard);
  expectText(run.keyboard.seen, 9, "TEST    .SEQ");
  expectText(run.keyboard.seen, 26, "0");
}

TEST(WriteNumber, WritesDigitsWithoutLeadingZerosAndReturnsTheNextColumn) {
  const std::pair<uint16_t, std::string> cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {65535, "65535"}};
  for (const auto& [value, digits] : cases) {
    TestProjector t;
    // The result is the column after the last digit: 65535 written at column 30 returns 35.
    const uint8_t next = writeNumber(t.p().screen, value, 12, 30);
    EXPECT_EQ(next, 30 + digits.size()) << value;
    expectText(planesOf(t.p().screen.video), 30, digits);
    // The cell after the number stays untouched.
    EXPECT_EQ(t.p().screen.video.planeByte(0, offsetOf(kTextTop, static_cast<uint16_t>(next))), 0);
  }
}

}  // namespace
}  // namespace projector
