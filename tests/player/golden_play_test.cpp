// Whole sequences built by code, loaded and played headless; the final page is compared with a
// hash that was accepted by looking at its picture.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "authoring/sequence_builder.h"
#include "interaction/file_loading.h"
#include "player/player.h"
#include "support/golden.h"
#include "support/test_projector.h"

namespace projector {
namespace {

using authoring::IndexedPicture;
using authoring::MaskPicture;
using authoring::SequenceBuilder;

// The name part is padded with blanks to eight characters, while the file is stored as
// C:GOLDEN.SEQ, so the load also depends on the blanks being dropped.
constexpr char kFileName[] = "C:GOLDEN  .SEQ";

// A chequerboard of 40-pixel squares. Odd squares are colour 8; the others go from 3 to 6, one
// step each 120 rows, so a picture put back at the wrong height shows.
IndexedPicture bandsBackground() {
  IndexedPicture picture(80, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      picture.set(x, y, static_cast<uint8_t>(((x / 40 + y / 40) % 2) ? 8 : 3 + (y / 120)));
  return picture;
}

// A disc in the left part of the picture, in two colours so that a shift or mirror is visible. For
// 6 bytes by 40 rows the radius is 20, and columns 40 to 47 stay empty.
IndexedPicture ball(uint16_t widthBytes, uint16_t height) {
  IndexedPicture picture(widthBytes, height, 0);
  const int r = height / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < picture.widthPixels(); ++x) {
      const int dx = x - r, dy = y - r;
      if (dx * dx + dy * dy < r * r) picture.set(x, y, static_cast<uint8_t>(dx < 0 ? 14 : 12));
    }
  return picture;
}

// Colour 0 counts as transparent, so a picture that uses it as a real colour would get holes.
MaskPicture maskOf(const IndexedPicture& picture) {
  MaskPicture mask(picture.widthBytes, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.widthPixels(); ++x) mask.set(x, y, picture.at(x, y) != 0);
  return mask;
}

// Leaves a border of colour 1, four pixels wide, around diagonal cells of colours 9 to 11. The
// border makes a cut edge easy to see in the picture.
IndexedPicture framedPanel(uint16_t widthBytes, uint16_t height) {
  IndexedPicture picture(widthBytes, height, 1);
  for (int y = 4; y < height - 4; ++y)
    for (int x = 4; x < picture.widthPixels() - 4; ++x)
      picture.set(x, y, static_cast<uint8_t>(9 + (x / 8 + y / 8) % 3));
  return picture;
}

struct Scene {
  const char* name;
  std::function<void(SequenceBuilder&)> build;
  const char* expected;
};

class GoldenPlay : public ::testing::TestWithParam<Scene> {};

TEST_P(GoldenPlay, FinalPage) {
  const Scene& scene = GetParam();
  SequenceBuilder builder;
  scene.build(builder);
  testing::TestProjector t;
  Projector& p = t.p();
  t.files.files["C:GOLDEN.SEQ"] = builder.build();
  // The name field is cleared first and the copy stops before the terminator, so only the bytes of
  // the name are set. This must come before loadByName, which takes no name of its own.
  p.fileName.bytes.fill(0);
  std::copy(std::begin(kFileName), std::end(kFileName) - 1, p.fileName.bytes.begin());
  p.pacer.delays.speedSetting = 1;
  loadByName(p.loader);
  playSequence(p.player);
  EXPECT_TRUE(testing::matchesGolden(std::string("play-") + scene.name, p.screen.video,
                                     p.screen.kind, scene.expected));
}

const Scene kScenes[] = {
    {"pictures-on-a-direct-background",
     [](SequenceBuilder& b) {
       const uint16_t background = b.addDirectPicture(bandsBackground());
       const uint16_t panel = b.addPlanarPicture(framedPanel(12, 90));
       b.addPicture(frame_kind::kPicture, background, 0, 0);
       b.addPicture(frame_kind::kPicture, panel, 96, 40);
       // The same picture record is used again with a shift of 3, so one record is drawn both
       // shifted and unshifted.
       b.addPicture(frame_kind::kPicture, panel, 400, 200, 0, authoring::shiftByteFor(3));
     },
     "640x480:d65ab56680672ab5"},
    {"moving-masked-ball",
     [](SequenceBuilder& b) {
       const uint16_t background = b.addDirectPicture(bandsBackground());
       const IndexedPicture picture = ball(6, 40);
       // The mask goes in before the object, because the object's record needs the mask's number.
       const uint16_t mask = b.addMask(maskOf(picture));
       const uint16_t object = b.addPlanarPicture(picture, mask);
       b.addPicture(frame_kind::kPicture, background, 0, 0);
       // The columns run from 80 to 248, all multiples of 8, while the shift goes from 0 to 7, so
       // each shift is met once.
       for (int step = 0; step < 8; ++step)
         b.addPicture(frame_kind::kMovingObject, object, static_cast<uint16_t>(80 + 24 * step),
                      static_cast<uint8_t>(100 + 10 * step), 0, authoring::shiftByteFor(step % 8));
     },
     "640x480:41ec4e55cd2abcd3"},
    {"clip-window-cuts-a-picture",
     [](SequenceBuilder& b) {
       const uint16_t background = b.addDirectPicture(bandsBackground());
       const uint16_t panel = b.addPlanarPicture(framedPanel(30, 200));
       b.addPicture(frame_kind::kPicture, background, 0, 0);
       // The panel covers columns 120 to 359 and rows 100 to 299, so the window cuts its left, top
       // and bottom but not its right edge. The background comes earlier and stays whole.
       b.addClipWindow(160, 399, 120, 279);
       b.addPicture(frame_kind::kPicture, panel, 120, 100);
     },
     "640x480:6a59367ccaa39675"},
};

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenPlay, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& param) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the dashes are replaced.
                           std::string name;
                           for (const char c : std::string(param.param.name))
                             name.push_back(c == '-' ? '_' : c);
                           return name;
                         });

}  // namespace
}  // namespace projector
