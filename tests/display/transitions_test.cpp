/*
 * Checks the zoom box and the dissolve against results worked out separately. Zoom box tests write
 * a short frame table into the bank, choose the current frame and run the effect, then compare
 * whole planes, the clip window in force and the table's third entry. Bracket tests go down to
 * single pixels and segments drawn by XOR. Dissolve tests put an old and a new picture into the
 * off-screen buffer and pattern bytes into the header. Hosts that hook the pacing and sleep calls
 * look at each step, which the final state cannot show.
 */
#include "display/transitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "display/registers.h"
#include "display/zoom_box_geometry.h"
#include "player/effects.h"
#include "sequence/clip_window_entry.h"
#include "sequence/frame_entry.h"
#include "support/test_projector.h"
#include "timing/pacer.h"

namespace projector {
namespace {

using testing::TestProjector;
using Planes = std::array<std::array<uint8_t, PlanarDisplay::kPlaneBytes>, 4>;

constexpr uint16_t kTableOffset = 0x300;

// A frame table of the given entries at 0x300, with the bank's loaded bytes ending after it.
void writeFrameTable(Projector& p, const std::vector<FrameEntryBytes>& entries,
                     int cutLastBytes = 0) {
  SequenceHeader h = p.header();
  h.setFrameTableOffset(kTableOffset);
  h.setFrameCount(static_cast<uint16_t>(entries.size()));
  // The frame count stays whole when cutLastBytes is used. Just the offset of the table's last
  // byte moves back, so the last entry begins inside the table but does not end there.
  h.setFrameTableLast(
      static_cast<uint16_t>(kTableOffset + kFrameEntryBytes * entries.size() - 1 - cutLastBytes));
  for (std::size_t n = 0; n < entries.size(); ++n)
    for (std::size_t i = 0; i < kFrameEntryBytes; ++i)
      h.bank().setByte(static_cast<uint32_t>(kTableOffset + kFrameEntryBytes * n + i),
                       entries[n][i]);
  h.bank().setExtent(static_cast<uint32_t>(kTableOffset + kFrameEntryBytes * entries.size() + 2));
}

// The kind can be replaced while the window stays encoded in the entry, which lets the decision
// test give entries of other kinds a window too.
FrameEntryBytes clipEntry(ClipWindow w, uint8_t kind = frame_kind::kClipWindow) {
  FrameEntryBytes e{};
  e[0] = kind;
  encodeClipWindow(w, e);
  return e;
}

FrameEntryBytes pictureEntry() {
  return {frame_kind::kPicture, 1, 0, 0, 0, 0, 0x50, 0};
}

// The fixed seed makes a failure repeatable, and random bytes over the full planes show a stray
// write that a blank screen might hide.
void fillRandom(PlanarDisplay& video, unsigned seed) {
  std::mt19937 random(seed);
  for (int k = 0; k < 4; ++k)
    for (uint32_t i = 0; i < PlanarDisplay::kPlaneBytes; ++i)
      video.setPlaneByte(k, static_cast<uint16_t>(i), static_cast<uint8_t>(random()));
}

// Returns copies, so a snapshot keeps its contents while the effect goes on drawing.
Planes planesOf(const PlanarDisplay& video) {
  return {video.plane(0), video.plane(1), video.plane(2), video.plane(3)};
}

// A host that looks at the screen at every paced step of an effect.
class PacedHost : public HeadlessHost {
 public:
  PacedHost() : HeadlessHost(HeadlessSettings{}) {}
  void paceEffectStep() override {
    // video stays null until PacedProjector has built its projector, so pacing calls before that
    // record nothing.
    if (video) steps.push_back(planesOf(*video));
  }
  const PlanarDisplay* video = nullptr;
  std::vector<Planes> steps;
};

// The projector is built in the constructor body because it is handed the addresses of the other
// members. It is declared last and so destroyed first, while the host, speaker and files it was
// given still exist.
struct PacedProjector {
  PacedProjector() {
    HostServices services{&host, &host, &host, &speaker, &files, &host};
    projector = std::make_unique<Projector>(services, DisplayKind::Vga);
    host.video = &projector->screen.video;
  }
  PacedHost host;
  SpeakerRecorder speaker;
  testing::MemoryFileSystem files;
  std::unique_ptr<Projector> projector;
};

// Each bracket set is drawn by XOR and erased by drawing it again, so all four planes must match
// byte for byte at the end, even for windows that are tiny, inverted or off the screen.
TEST(ZoomBox, LeavesTheScreenExactlyAsBefore) {
  const std::vector<std::pair<ClipWindow, ClipWindow>> cases = {
      {{100, 400, 50, 300}, {200, 260, 120, 180}},    // shrinking
      {{300, 340, 200, 240}, {0, 639, 0, 479}},       // growing to the whole screen
      {{32, 96, 40, 90}, {32, 96, 40, 90}},           // to itself
      {{5, 6, 5, 6}, {0, 1, 470, 471}},               // too small for the formulas
      {{600, 700, 400, 500}, {900, 1000, 600, 700}},  // off the screen
      {{20, 10, 40, 30}, {639, 639, 479, 479}},       // inverted
  };
  for (const auto& [from, to] : cases) {
    TestProjector t;
    Projector& p = t.p();
    fillRandom(p.screen.video, 7);
    const Planes before = planesOf(p.screen.video);
    // The effect uses three entries: the window it starts from, the one it goes to, and a third
    // that it overwrites.
    writeFrameTable(p, {clipEntry(from), clipEntry(to), clipEntry({1, 2, 3, 4})});
    p.header().setCurrentFrame(1);
    zoomBox(p.player);
    EXPECT_TRUE(planesOf(p.screen.video) == before) << from.left << "," << to.left;
    EXPECT_TRUE(p.screen.video.atRest());
  }
}

// The second window stays in force just until the third entry is played. That entry now holds the
// window from before the effect, which is how the old window comes back.
TEST(ZoomBox, RewritesTheThirdEntryAndLeavesTheSecondWindowInForce) {
  TestProjector t;
  Projector& p = t.p();
  const ClipWindow before{8, 631, 20, 300};
  setClipWindowInForce(p.header(), before);
  const ClipWindow first{100, 400, 50, 300};
  const ClipWindow second{200, 260, 120, 180};
  writeFrameTable(p,
                  {clipEntry(first), clipEntry(second), clipEntry({1, 2, 3, 4}), pictureEntry()});
  p.header().setCurrentFrame(1);
  zoomBox(p.player);
  EXPECT_EQ(clipWindowInForce(p.header()), second);
  const auto third = readFrameEntry(p.header(), 3);
  ASSERT_TRUE(third);
  EXPECT_EQ((*third)[0], frame_kind::kClipWindow);
  EXPECT_EQ(decodeClipWindow(*third), before);
  // The bottom edge 300 does not fit into a byte while the top edge 20 does, so the bottom flag
  // alone is set.
  EXPECT_EQ((*third)[clip_entry::kHighBits], clip_entry::kBottomHigh);
  // The entries that follow are untouched.
  EXPECT_EQ(readFrameEntry(p.header(), 4), pictureEntry());
}

// The XOR parity of the pixels of bracket set `step`, drawn independently of the effect.
std::set<std::pair<int, int>> bracketSetPixels(const ClipWindow& from, const ClipWindow& to,
                                               int step) {
  const BracketPoints a = bracketPoints(from);
  const BracketPoints b = bracketPoints(to);
  // A pixel is in the set when it has been flipped an odd number of times. One covered by two
  // segments drops out again, as it does with XOR on the screen.
  std::set<std::pair<int, int>> odd;
  const auto flip = [&](int x, int y) {
    if (x >= 640 || y >= 480) return;
    if (!odd.erase({x, y})) odd.insert({x, y});
  };
  const auto s = static_cast<std::size_t>(step);
  // The 32 points are taken in pairs, which gives 16 segments. Both ends are interpolated
  // separately and read at index s, the segment's place at that step. Segments are upright or
  // level, so the level case can take its row from ya alone.
  for (std::size_t i = 0; i < 32; i += 2) {
    const int xa = interpolateZoom(a[i].x, b[i].x)[s], ya = interpolateZoom(a[i].y, b[i].y)[s];
    const int xb = interpolateZoom(a[i + 1].x, b[i + 1].x)[s],
              yb = interpolateZoom(a[i + 1].y, b[i + 1].y)[s];
    if (xa == xb)
      for (int y = std::min(ya, yb); y <= std::max(ya, yb); ++y) flip(xa, y);
    else
      for (int x = std::min(xa, xb); x <= std::max(xa, xb); ++x) flip(x, ya);
  }
  return odd;
}

// Each paced step leaves one snapshot. At step 0 set 0 is alone on the screen, at step 5 sets 0 to
// 5 are there, and at step 9 sets 4 to 9, the older ones having been drawn a second time and so
// removed.
TEST(ZoomBox, ShowsATrailOfBracketsOneStepAtATime) {
  PacedProjector t;
  Projector& p = *t.projector;
  fillRandom(p.screen.video, 11);
  const Planes before = planesOf(p.screen.video);
  const ClipWindow from{40, 600, 30, 450};
  const ClipWindow to{300, 340, 220, 260};
  writeFrameTable(p, {clipEntry(from), clipEntry(to), clipEntry({})});
  p.header().setCurrentFrame(1);
  zoomBox(p.player);
  // Has to hold before the snapshots are indexed with steps up to 15.
  ASSERT_EQ(t.host.steps.size(), 16u);
  for (int step : {0, 5, 9, 15}) {
    // Sets step-5 .. step are visible (set step-6 has just been erased).
    std::set<std::pair<int, int>> expected;
    // The sets are combined by XOR as well: where two visible sets cross, the pixel is back to its
    // old colour and must not count as changed.
    for (int s = std::max(0, step - 5); s <= step; ++s)
      for (const auto& px : bracketSetPixels(from, to, s))
        if (!expected.erase(px)) expected.insert(px);
    std::set<std::pair<int, int>> changed;
    const Planes& shown = t.host.steps[static_cast<std::size_t>(step)];
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // A byte holds eight pixels with the leftmost in bit 7: pixel (10, 1) is bit 5 of byte 81.
        const auto offset = static_cast<std::size_t>(y * 80 + x / 8);
        const int bit = 7 - x % 8;
        // An inverted pixel differs in all four planes and an untouched one in none. Anything
        // between is a wrong colour, which comparing a single plane would miss.
        bool all = true, any = false;
        for (int k = 0; k < 4; ++k) {
          const bool differs = ((shown[k][offset] ^ before[k][offset]) >> bit) & 1;
          all = all && differs;
          any = any || differs;
        }
        EXPECT_EQ(all, any) << "pixel inverted in some planes only at " << x << "," << y;
        if (all) changed.insert({x, y});
      }
    EXPECT_EQ(changed, expected) << "step " << step;
  }
}

struct ZoomCase {
  const char* name;
  std::vector<uint8_t> kinds;  // frame kinds from entry e on
  int cutLastBytes;            // how far frameTableLast falls short of the last entry's end
  ZoomDecision decision;
  bool zoomRuns;
  // True when no further frame is left to read, in which case checkZoomBox must leave 0 as the
  // next frame kind.
  bool nextKindCleared;
};

TEST(CheckZoomBox, DecidesAtTheEndOfTheTable) {
  // A non-zero kind in one of the next two entries gives Read, as in {0, 2} and {0, 0, 2}. Three
  // entries of kind 0 run the zoom box, but only if the third lies wholly inside the table: with
  // one byte cut off the effect is left out. Each Skip case here also clears the next kind,
  // whether or not the effect ran.
  const std::vector<ZoomCase> cases = {
      {"last entry", {0}, 0, ZoomDecision::Skip, false, true},
      {"picture follows", {0, 2}, 0, ZoomDecision::Read, false, false},
      {"clip window 0x24 follows", {0, 0x24, 0}, 0, ZoomDecision::Read, false, false},
      {"one more kind 0 at the end", {0, 0}, 0, ZoomDecision::Skip, false, true},
      {"two kind 0, then a picture", {0, 0, 2}, 0, ZoomDecision::Read, false, false},
      {"three kind 0", {0, 0, 0}, 0, ZoomDecision::Skip, true, true},
      {"third entry not full", {0, 0, 0}, 1, ZoomDecision::Skip, false, true},
      {"second entry not full", {0, 0}, 3, ZoomDecision::Skip, false, true},
  };
  for (const ZoomCase& c : cases) {
    TestProjector t;
    Projector& p = t.p();
    std::vector<FrameEntryBytes> entries;
    for (uint8_t kind : c.kinds) entries.push_back(clipEntry({10, 20, 30, 40}, kind));
    writeFrameTable(p, entries, c.cutLastBytes);
    const ClipWindow inForce{1, 2, 3, 4};
    setClipWindowInForce(p.header(), inForce);
    p.header().setCurrentFrame(1);
    // Any non-zero value serves here: it tells a kind that was cleared from one that was left
    // alone.
    p.header().setNextFrameKind(0x77);
    EXPECT_EQ(checkZoomBox(p.player), c.decision) << c.name;
    EXPECT_EQ(p.header().nextFrameKind() == 0, c.nextKindCleared) << c.name;
    // The entries all start with the window {10, 20, 30, 40}, so finding {1, 2, 3, 4} in the third
    // means that the zoom box wrote it.
    const bool thirdRewritten =
        c.kinds.size() >= 3 && decodeClipWindow(*readFrameEntry(p.header(), 3)) == inForce;
    EXPECT_EQ(thirdRewritten, c.zoomRuns) << c.name;
    // Only the zoom box changes the window in force (to that of the second entry).
    const ClipWindow second{10, 20, 30, 40};
    EXPECT_EQ(clipWindowInForce(p.header()), c.zoomRuns ? second : inForce) << c.name;
  }
}

TEST(InvertPixel, FlipsEveryEnabledPlaneUnderXorAndNothingOffThePage) {
  TestProjector t;
  Projector& p = t.p();
  p.screen.video.setPlaneByte(0, 80 + 1, 0x00);
  p.screen.video.setDataRotate(0x18);
  // x 9 on row 1 is bit 6 of byte 81. Pixel 8 is bit 7 of the same byte and must keep its colour.
  invertPixel(p.screen, 9, 1);
  EXPECT_EQ(p.screen.video.pixel(9, 1), 15);
  EXPECT_EQ(p.screen.video.pixel(8, 1), 0);
  const Planes before = planesOf(p.screen.video);
  // x 640 on row 0 would work out as byte 80, the first of row 1, so without a range check a pixel
  // at the left edge would flip.
  invertPixel(p.screen, 640, 0);
  invertPixel(p.screen, 0, 480);
  invertPixel(p.screen, -1, 3);
  EXPECT_TRUE(planesOf(p.screen.video) == before);
}

// A segment through the direct path leaves the planes, the latches and the bit mask as
// inverting its pixels one by one through the registers does, in every register state.
TEST(InvertBracketSegment, GivesWhatInvertingEachPixelThroughTheRegistersGives) {
  struct State {
    uint8_t mapMask, enableSetReset, setReset, dataRotate, mode;
  };
  const State states[] = {
      {0x0F, 0x00, 0x00, 0x18, 0x00},  // the zoom box's: XOR, all planes
      {0x05, 0x03, 0x01, 0x1B, 0x00},  // some planes, set/reset on two, a rotation
      {0x0F, 0x00, 0x00, 0x08, 0x00},  // AND: the registers' own way
      {0x0F, 0x00, 0x00, 0x18, 0x02},  // write mode 2
  };
  // Coordinates are unsigned 16-bit words, so -3 is held as 65533.
  const auto minus3 = static_cast<uint16_t>(-3);
  // Between them the segments stay inside one byte, cover whole bytes with partial ones at the
  // ends (13 to 40 fills bytes 2 to 4), run from right to left, go straight down, and overshoot
  // the left, right and bottom edges.
  const BracketPoint segments[][2] = {
      {{10, 5}, {13, 5}},       {{13, 7}, {40, 7}},       {{40, 9}, {8, 9}},
      {{minus3, 2}, {20, 2}},   {{630, 470}, {700, 470}}, {{17, 3}, {17, 30}},
      {{639, 470}, {639, 490}}, {{0, 0}, {639, 0}},
  };
  for (const State& state : states) {
    for (const auto& segment : segments) {
      // Both projectors are new for each pair of state and segment and get the same contents and
      // registers, so the way of drawing is the one difference between them.
      TestProjector direct, reference;
      for (Projector* p : {&direct.p(), &reference.p()}) {
        // The factor k + 5 gives each plane its own pattern, so a mix-up between planes shows in
        // the comparison.
        for (int k = 0; k < 4; ++k)
          for (uint16_t offset = 0; offset < 38400; offset = static_cast<uint16_t>(offset + 1))
            p->screen.video.setPlaneByte(k, offset, static_cast<uint8_t>(offset * (k + 5) >> 3));
        p->screen.video.setMapMask(state.mapMask);
        p->screen.video.setEnableSetReset(state.enableSetReset);
        p->screen.video.setSetReset(state.setReset);
        p->screen.video.setDataRotate(state.dataRotate);
        p->screen.video.setMode(state.mode);
      }
      invertBracketSegment(direct.p().screen, segment[0], segment[1]);
      const auto [a, b] = std::pair{segment[0], segment[1]};
      // The ends have to be read as signed before they are ordered: 65533 becomes -3, the loop
      // runs from -3 to 20, and invertPixel ignores the part off the page.
      const auto signedOf = [](uint16_t v) { return static_cast<int>(static_cast<int16_t>(v)); };
      if (a.x == b.x) {
        for (int y = std::min(signedOf(a.y), signedOf(b.y));
             y <= std::max(signedOf(a.y), signedOf(b.y)); ++y)
          invertPixel(reference.p().screen, signedOf(a.x), y);
      } else {
        // Goes from the lower to the higher x whichever end came first. For the segment from 40 to
        // 8 the last pixel inverted is x 40, so the direct path must finish with the latches of
        // that byte too.
        for (int x = std::min(signedOf(a.x), signedOf(b.x));
             x <= std::max(signedOf(a.x), signedOf(b.x)); ++x)
          invertPixel(reference.p().screen, x, signedOf(a.y));
      }
      const PlanarDisplay& got = direct.p().screen.video;
      const PlanarDisplay& want = reference.p().screen.video;
      SCOPED_TRACE(::testing::Message() << "map mask " << int{state.mapMask} << ", mode "
                                        << int{state.mode} << ", segment " << a.x << "," << a.y);
      EXPECT_TRUE(planesOf(got) == planesOf(want));
      EXPECT_EQ(got.bitMask(), want.bitMask());
      // Latches count as part of the result, because a later write that does not read first would
      // merge its data with them.
      for (int k = 0; k < 4; ++k) EXPECT_EQ(got.latch(k), want.latch(k)) << "latch " << k;
    }
  }
}

// The dissolve: the object area holds the old picture, the new one lies behind it.
struct DissolveFixture {
  static constexpr uint16_t kWidth = 3;
  // Nine rows are not a multiple of the four pattern rows, so the pattern runs through twice and
  // begins a third time.
  static constexpr uint8_t kHeight = 9;
  static constexpr uint16_t kPlaneSize = kWidth * kHeight;

  explicit DissolveFixture(Projector& projector) : p(projector) {
    SequenceHeader h = p.header();
    h.setImageX(64);
    h.setImageY(100);
    h.setImageWidthBytes(kWidth);
    h.setImageHeight(kHeight);
    h.setImagePlaneSize(kPlaneSize);
    h.setObjectArea(0);
    h.setSavedBackgroundArea(kPlaneSize);
    // A frame delay of 0 still makes each step wait for one unit, as the first dissolve test
    // checks.
    h.setFrameDelay(0);
    h.setDelayLoopCount(100);
    std::mt19937 random(3);
    for (int k = 0; k < 4; ++k)
      for (uint16_t i = 0; i < 2 * kPlaneSize; ++i)
        p.screen.buffer.setByte(k, i, static_cast<uint8_t>(random()));
    // Both pictures are copied aside here, because the dissolve overwrites the object area and the
    // later checks still need the old bytes.
    for (int k = 0; k < 4; ++k)
      for (uint16_t i = 0; i < kPlaneSize; ++i) {
        oldPicture[k][i] = p.screen.buffer.byte(k, i);
        newPicture[k][i] = p.screen.buffer.byte(k, kPlaneSize + i);
      }
  }
  // The object area after the given pattern bits (per row mod 4) have taken the new picture.
  bool objectAreaShows(const std::array<uint8_t, 4>& taken) const {
    for (int k = 0; k < 4; ++k)
      for (uint16_t i = 0; i < kPlaneSize; ++i) {
        // The row of a byte picks its pattern: byte 10 is in row 3 and uses taken[3]. A set bit
        // stands for the new picture's pixel and a clear one for the old, alike in all four
        // planes.
        const uint8_t bits = taken[(i / kWidth) % 4];
        const auto want =
            static_cast<uint8_t>((oldPicture[k][i] & ~bits) | (newPicture[k][i] & bits));
        if (p.screen.buffer.byte(k, i) != want) return false;
      }
    return true;
  }
  Projector& p;
  std::array<std::array<uint8_t, kPlaneSize>, 4> oldPicture{};
  std::array<std::array<uint8_t, kPlaneSize>, 4> newPicture{};
};

TEST(Dissolve, FourStepsEachFollowedByOneDelayUnit) {
  TestProjector t;
  Projector& p = t.p();
  DissolveFixture f(p);
  // Over the four steps each row's patterns share out the eight bits. Row 0 gets 0xC0, 0x30, 0x0C
  // and 0x03, together 0xFF, so the new picture is complete after the last step.
  const std::array<std::array<uint8_t, 4>, 4> patterns = {{{0xC0, 0x0C, 0xC0, 0x0C},
                                                           {0x30, 0x03, 0x30, 0x03},
                                                           {0x0C, 0xC0, 0x0C, 0xC0},
                                                           {0x03, 0x30, 0x03, 0x30}}};
  auto table = p.header().dissolvePatterns4();
  for (std::size_t s = 0; s < 4; ++s)
    for (std::size_t r = 0; r < 4; ++r) table[4 * s + r] = patterns[s][r];
  // The two pictures must differ, or nothing shows a step.
  EXPECT_FALSE(f.objectAreaShows({0xFF, 0xFF, 0xFF, 0xFF}));

  dissolve(p.player, header_offset::dissolvePatterns4, 4);
  EXPECT_TRUE(f.objectAreaShows({0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(p.pacer.delayCount, 4u);
  EXPECT_EQ(p.now(), 4 * delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 1));
  EXPECT_EQ(p.header().dissolveSteps(), 0);
  // The pattern offset stays on the last step's four bytes, 3 * 4 = 12 into the table, and does
  // not move past its end.
  EXPECT_EQ(p.header().dissolvePattern(), header_offset::dissolvePatterns4 + 12);
}

// Steps seen one by one through the clock: each delay follows one more pattern.
class SteppingHost : public HeadlessHost {
 public:
  SteppingHost() : HeadlessHost(HeadlessSettings{}) {}
  // The hook runs before the clock advances, so it sees the buffer as the step just finished has
  // left it.
  void sleepUntilMicros(uint64_t deadline) override {
    if (onSleep) onSleep();
    HeadlessHost::sleepUntilMicros(deadline);
  }
  std::function<void()> onSleep;
};

TEST(Dissolve, EachStepTakesItsPatternFromTheSequencesOwnTable) {
  SteppingHost host;
  SpeakerRecorder speaker;
  testing::MemoryFileSystem files;
  HostServices services{&host, &host, &host, &speaker, &files, &host};
  Projector p(services, DisplayKind::Vga);
  DissolveFixture f(p);
  auto table = p.header().dissolvePatterns8();
  // Step 1 takes the pixels of 0xAA and 0x55 and step 2 the complementary ones, so the picture is
  // complete after two steps. Steps 3 and 4 take pixels that are already new. The sixteen bytes
  // not listed are zero, so steps 5 to 8 take nothing, yet each still waits.
  const std::array<uint8_t, 32> patterns = {0xAA, 0x55, 0xAA, 0x55, 0x55, 0xAA, 0x55, 0xAA,
                                            0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  std::copy(patterns.begin(), patterns.end(), table.begin());
  p.header().setFrameDelay(5);
  std::vector<bool> afterFirst, afterSecond, complete;
  // Each delay adds one entry to both vectors, so the eight entries expected below also prove that
  // every step waits exactly once.
  host.onSleep = [&] {
    afterFirst.push_back(f.objectAreaShows({0xAA, 0x55, 0xAA, 0x55}));
    complete.push_back(f.objectAreaShows({0xFF, 0xFF, 0xFF, 0xFF}));
  };
  dissolve(p.player, header_offset::dissolvePatterns8, 8);
  EXPECT_EQ(afterFirst, (std::vector<bool>{true, false, false, false, false, false, false, false}));
  EXPECT_EQ(complete, (std::vector<bool>{false, true, true, true, true, true, true, true}));
  EXPECT_EQ(p.now(), 8 * delayUnitsMicros(p.pacer.delays, p.header().delayLoopCount(), 5));
}

TEST(Dissolve, AreasOutsideTheBufferChangeNothingOutside) {
  TestProjector t;
  Projector& p = t.p();
  SequenceHeader h = p.header();
  h.setImageWidthBytes(80);
  h.setImageHeight(255);
  // 80 * 255 = 20,400 bytes starting at 38,000 would reach up to 58,400.
  h.setObjectArea(38000);  // the picture would run past the end of the plane
  h.setSavedBackgroundArea(0);
  h.setDelayLoopCount(1);
  dissolve(p.player, header_offset::dissolvePatterns10, 10);  // must stay inside the buffer (ASan)
  // With a step count of 0 there is no step to play, and the counter in the header must read 0
  // just as after a full run.
  dissolve(p.player, header_offset::dissolvePatterns10, 0);
  EXPECT_EQ(p.header().dissolveSteps(), 0);
}

}  // namespace

// A bracket that overshoots the left or top edge (5 -> 0 ends at -2) stays a short segment on
// the page; read unsigned it would be a line from x 40 across the whole page.
TEST(BracketSegment, AnEndBelowZeroDrawsOnlyThePartOnThePage) {
  testing::TestProjector t;
  Projector& p = t.p();
  // invertBracketSegment draws with the function its caller has set, so XOR must be chosen first,
  // and replace is put back once the segments are drawn.
  setXorFunction(p.screen.video);
  const auto minus2 = static_cast<uint16_t>(-2);
  invertBracketSegment(p.screen, {minus2, 10}, {40, 10});
  invertBracketSegment(p.screen, {100, minus2}, {100, 20});
  // If -2 were clamped to 0, this column would light up along x 0, which the check at (0, 45)
  // would catch.
  invertBracketSegment(p.screen, {minus2, 30}, {minus2, 60});  // wholly off the page
  setReplaceFunction(p.screen.video);
  // The column at x 100 crosses row 10, hence the one lit pixel beyond x 40.
  for (int x = 0; x < kScreenWidth; ++x)
    EXPECT_EQ(p.screen.video.pixel(x, 10), x <= 40 || x == 100 ? 15 : 0) << x;
  for (int y = 0; y < 40; ++y) EXPECT_EQ(p.screen.video.pixel(100, y), y <= 20 ? 15 : 0) << y;
  EXPECT_EQ(p.screen.video.pixel(0, 45), 0);
}

}  // namespace projector
