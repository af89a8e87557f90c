/*
 * Turns scene descriptions, written as text, into sequence bytes and checks the frame entries,
 * image records, notes and errors that come out. The fixture writes small PNG files into a
 * temporary directory, against which the descriptions' picture names are resolved. Successful
 * results are copied into a Bank and read through a SequenceHeader, as frame entries by number and
 * as records by image index, both counted from 1. Failures are checked by the message and, in most
 * tests, the line they report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "authoring/description.h"
#include "display/palette.h"
#include "display/presenter.h"
#include "png/png_picture.h"
#include "png/png_writer.h"
#include "sequence/bank.h"
#include "sequence/frame_entry.h"
#include "sequence/image_record.h"
#include "sequence/sequence_header.h"

namespace projector::authoring {
namespace {

namespace fs = std::filesystem;

// The process id in the directory name keeps test processes that run at the same time apart. Tests
// within one process reuse the name in turn, which works because TearDown removes the directory
// after each.
class DescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("description_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // A 16 x 4 picture: white left half, red right half (VGA start colours 1 and 4).
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool left = x < 8;
        rgb.push_back(255);
        rgb.push_back(left ? 255 : 0);
        rgb.push_back(left ? 255 : 0);
      }
    ASSERT_TRUE(writeRgbPng((dir_ / "two.png").string(), 16, 4, rgb));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the variant unopened, so that tests of failures can look at the error. Notes are
  // gathered when the caller passes a list; the default is a null pointer.
  std::variant<std::vector<uint8_t>, DescriptionError> build(const std::string& text,
                                                             std::vector<std::string>* notes = {}) {
    return buildSequenceFromDescription(text, dir_, notes);
  }
  // The built bytes in a bank, or a failure that shows the description's error.
  std::unique_ptr<Bank> built(const std::string& text, std::vector<std::string>* notes = {}) {
    // An error is recorded as a test failure here, but that does not stop the calling test. The
    // null result does, through the caller's ASSERT_TRUE on the bank.
    const auto result = build(text, notes);
    if (const auto* e = std::get_if<DescriptionError>(&result)) {
      ADD_FAILURE() << e->text();
      return nullptr;
    }
    const auto& bytes = std::get<std::vector<uint8_t>>(result);
    auto bank = std::make_unique<Bank>();
    std::copy(bytes.begin(), bytes.end(), bank->data());
    // The extent is the length of the built sequence, not the size of the bank it was copied into.
    bank->setExtent(static_cast<uint32_t>(bytes.size()));
    return bank;
  }

  fs::path dir_;
};

// One statement of nearly every kind, in a fixed order, so that frame numbers can be checked
// against the text. The set, palette, picture and colours lines add no frames; the nine statements
// from clip to zoom do.
TEST_F(DescriptionTest, BuildsFramesAndRecordsInOrder) {
  const auto result = build(R"(# a small scene
set tempo 0x90
palette warm #000000 #ffffff #aaaaaa #555555 #ff0000 #ff8000 #ffb000 #ffff00 #b8ff00 #00ff00 #00c0b8 #0090ff #0060ff #0000ff #7400b0 #7c007c
picture two "two.png" key=1
colours warmth warm border=4
clip 0 639 0 300
show two 96 100 delay=5 shift=3
move two 109 104
set-palette warmth delay=10
tone 440 550
clicks 3
pause 40
label START
zoom 10 100 10 100 to 200 400 50 300
)");
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(result))
      << std::get<DescriptionError>(result).text();
  const auto& bytes = std::get<std::vector<uint8_t>>(result);
  Bank bank;
  std::copy(bytes.begin(), bytes.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(bytes.size()));
  SequenceHeader h(bank);
  EXPECT_EQ(h.tempo(), 0x90);
  // Eight statements give one entry apiece and the closing zoom gives three, entries 9 to 11,
  // which makes eleven.
  ASSERT_EQ(h.frameCount(), 11);
  const auto kindOf = [&](uint16_t n) { return readFrameEntry(h, n).value()[0]; };
  EXPECT_EQ(kindOf(1), frame_kind::kClipWindow);
  EXPECT_EQ(kindOf(2), frame_kind::kPicture);
  // The shift is stored with 0x50 added, so 0x50 means no shift and 3 becomes 0x53.
  EXPECT_EQ(readFrameEntry(h, 2).value()[6], 0x53);  // shift 3
  EXPECT_EQ(readFrameEntry(h, 2).value()[7], 5);
  EXPECT_EQ(kindOf(3), frame_kind::kMovingObject);
  // x 109 lies between byte columns: column 104 and a right shift of 5.
  EXPECT_EQ(readFrameEntry(h, 3).value()[3], 104);
  EXPECT_EQ(readFrameEntry(h, 3).value()[6], 0x55);
  EXPECT_EQ(kindOf(4), frame_kind::kPalette);
  const auto toneEntry = readFrameEntry(h, 5).value();
  EXPECT_EQ(toneEntry[0], frame_kind::kSound);
  // The timer divisor is stored low byte first. 1,193,182 / 440 is 2711.8, rounded to 2712.
  EXPECT_EQ(toneEntry[2] | (toneEntry[3] << 8), 2712);  // 1,193,182 / 440
  const int length = toneEntry[4] | (toneEntry[5] << 8);
  // 550 ms at about 18.2 timer ticks a second is ten ticks. The whole-number division lets a
  // stored length of 18 or 19 pass: 180 / 18 and 190 / 18 both give 10, while 20 would give 11.
  EXPECT_EQ(length * 10 / 18, 10);  // 550 ms is ten ticks
  EXPECT_EQ(readFrameEntry(h, 6).value()[1], 3);
  EXPECT_EQ(kindOf(7), frame_kind::kPause);
  EXPECT_EQ(kindOf(8), frame_kind::kLabel);
  EXPECT_EQ(kindOf(9), 0);
  EXPECT_EQ(kindOf(11), 0);
  // Records: the mask first (key colour 1 = the white half is clear), then the picture, then the
  // palette record.
  const uint16_t picture = findImageRecordOffset(h, 2).value();
  // The key made a mask, which became record 1 and pushed the picture to record 2; the picture
  // points back to it by that index. Its width of 2 is in bytes, for 16 pixels.
  EXPECT_EQ(bank.word(picture + image_record::kMaskIndex), 1);
  EXPECT_EQ(bank.byte(picture + image_record::kWidthBytes), 2);
  EXPECT_EQ(bank.byte(picture + image_record::kHeight), 4);
  EXPECT_TRUE(findImageRecordOffset(h, 3).has_value());
}

// The header holds the height in three forms that must agree: for vga 480 rows, a bottom row of
// 479 and a height plus one of 481.
TEST_F(DescriptionTest, ScreenSettingGivesTheRowsOfTheDisplayKind) {
  for (const auto& [kind, rows] : {std::pair{"vga", 480}, std::pair{"ega", 350}}) {
    const auto result = build(std::string("set screen ") + kind + "\npause 1\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(result)) << kind;
    const auto& bytes = std::get<std::vector<uint8_t>>(result);
    Bank bank;
    std::copy(bytes.begin(), bytes.end(), bank.data());
    bank.setExtent(static_cast<uint32_t>(bytes.size()));
    const SequenceHeader h(bank);
    EXPECT_EQ(h.screenHeight(), rows) << kind;
    EXPECT_EQ(h.screenBottom(), rows - 1) << kind;
    EXPECT_EQ(h.screenHeightPlus1(), rows + 1) << kind;
  }
}

TEST_F(DescriptionTest, ErrorsNameTheLineAndWhatIsWrong) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"show nothing 1 2\n", 1, "no picture named 'nothing'"},
      {"picture a two.png\nshow a 10 300\n", 2, "y must be from 0 to 255"},
      {"\n\nfly away\n", 3, "unknown statement 'fly'"},
      {"picture a missing.png\n", 1, "cannot open"},
      {"pause 40 extra\n", 1, "too many words"},
      {"pause 40 speed=2\n", 1, "no option 'speed'"},
      {"label TOOLONGLABEL\n", 1, "at most 7"},
      {"set tempo 300\n", 1, "tempo must be from 0 to 255"},
      {"set tempo 0x1G\n", 1, "tempo must be a number, not '0x1G'"},
      {"set tempo 0x\n", 1, "tempo must be a number"},
      {"# only a comment\n", 0, "no frames"},
      {"zoom 1 2 3 4 from 5 6 7 8\n", 1, "zoom is written"},
      {"set screen cga\n", 1, "set screen takes vga or ega, not 'cga'"},
  };
  for (const auto& c : cases) {
    const auto result = build(c.text);
    ASSERT_TRUE(std::holds_alternative<DescriptionError>(result)) << c.text;
    const DescriptionError& e = std::get<DescriptionError>(result);
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_NE(e.message.find(c.says), std::string::npos) << c.text << " -> " << e.message;
  }
}

// The colour of a planar picture record of one colour: each plane chunk (length word, plane
// number, a zero byte) holds one run of equal rows (a count, then the value), all bits set
// where the colour has that plane's bit. The round-trip tests decode pictures in general.
uint8_t colourOfPlainPicture(const Bank& bank, uint16_t recordOffset) {
  uint8_t colour = 0;
  // Within a chunk the length word takes bytes 0 and 1, the plane number 2 and the zero 3, so the
  // run's count is at 4 and its value at 5. The length covers the whole chunk, header included, so
  // adding it to the chunk's start reaches the next plane. For colour 4 only plane 2 holds 0xFF,
  // and 1 << 2 gives 4 back.
  uint32_t chunk = recordOffset + image_record::kData;
  for (int plane = 0; plane < 4; ++plane) {
    const uint16_t length = bank.word(chunk);
    const uint8_t value = bank.byte(chunk + 5);
    if (value == 0xFF) colour = static_cast<uint8_t>(colour | (1 << plane));
    chunk += length;
  }
  return colour;
}

// An indexed picture of 256 entries, as a paint program saves it, whose one colour is the VGA
// start palette's red (index 4) but stored at entry 200.
TEST_F(DescriptionTest, IndexedPicturesAreReadByColourUnlessTheDescriptionSaysIndices) {
  // Red stands at two entries for different reasons. Index 200 does not fit in four bits, so it
  // must be matched by colour. Index 9 would fit, so a reader that wrongly kept indices would give
  // 9 instead of 4.
  std::vector<Rgb8> entries(256, Rgb8{0, 0, 0});
  entries[200] = {255, 0, 0};
  entries[9] = {255, 0, 0};
  ASSERT_TRUE(writeIndexedPng((dir_ / "red200.png").string(), 8, 2, std::vector<uint8_t>(16, 200),
                              entries));
  ASSERT_TRUE(
      writeIndexedPng((dir_ / "red9.png").string(), 8, 2, std::vector<uint8_t>(16, 9), entries));
  const auto bank = built("picture red red200.png\npicture nine red9.png\nshow red 0 0\n");
  ASSERT_TRUE(bank);
  const SequenceHeader h(*bank);
  EXPECT_EQ(colourOfPlainPicture(*bank, findImageRecordOffset(h, 1).value()), 4);
  // The picture 'nine' is never shown, yet it has a record: the picture statement writes it, not
  // the show statement.
  EXPECT_EQ(colourOfPlainPicture(*bank, findImageRecordOffset(h, 2).value()), 4);

  // After 'indices' the same file keeps its index 9, whatever colour the entry has.
  const auto byIndex = built("indices\npicture nine red9.png\nshow nine 0 0\n");
  ASSERT_TRUE(byIndex);
  EXPECT_EQ(
      colourOfPlainPicture(*byIndex, findImageRecordOffset(SequenceHeader(*byIndex), 1).value()),
      9);
  // Index 200 has no place among sixteen colours, so it is refused at the picture's line instead
  // of being cut down.
  const auto refused = build("indices\npicture red red200.png\nshow red 0 0\n");
  ASSERT_TRUE(std::holds_alternative<DescriptionError>(refused));
  EXPECT_EQ(std::get<DescriptionError>(refused).line, 2);
  EXPECT_NE(std::get<DescriptionError>(refused).message.find("index 200"), std::string::npos);
}

// A true-colour picture whose colours the VGA palette lacks: mapping notes it; 'palette auto'
// chooses its colours and writes them as a palette record that 'set-palette' plays.
TEST_F(DescriptionTest, PaletteAutoChoosesThePicturesColoursAndWritesTheirRecord) {
  // Red climbs in steps of 4 from 0 to 252 while green and blue stay fixed, which gives exactly 64
  // colours, four times what a palette holds.
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 64; ++x) rgb.insert(rgb.end(), {static_cast<uint8_t>(4 * x), 60, 90});
  ASSERT_TRUE(writeRgbPng((dir_ / "ramp.png").string(), 64, 4, rgb));

  std::vector<std::string> notes;
  ASSERT_TRUE(built("direct ramp ramp.png\nshow ramp 0 0\n", &notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("ramp.png: 64 of its 64 colours are not in palette 'vga'"),
            std::string::npos)
      << notes[0];

  notes.clear();
  const auto bank = built(
      "palette own auto ramp.png\ndirect ramp ramp.png palette=own dither\n"
      "set-palette own\nshow ramp 0 0\n",
      &notes);
  ASSERT_TRUE(bank);
  // Sixteen colours still cannot hold all 64, but with a palette chosen for the picture and
  // dithering asked for there is nothing left to advise.
  EXPECT_TRUE(notes.empty());
  const SequenceHeader h(*bank);
  EXPECT_EQ(readFrameEntry(h, 1).value()[0], frame_kind::kPalette);
  // The palette statement comes first in the text, so its record is number 1 and the picture's
  // follows.
  const uint16_t record = findImageRecordOffset(h, 1).value();
  EXPECT_EQ(bank->byte(record + image_record::kKind), image_record::kKindPalette);
  // Sixteen DAC colours along the ramp: green and blue as the picture has them.
  const auto dac = static_cast<uint32_t>(record + image_record::kData + palette_record::kDac);
  // DAC entries are three bytes, red, green and blue, on a scale of 0 to 63 rounded to nearest.
  // Green 60 scales to 14.8 and is stored as 15; blue 90 scales to 22.2 and is stored as 22.
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(bank->byte(dac + 3 * i + 1), 60 * 63 / 255 + 1) << i;
    EXPECT_EQ(bank->byte(dac + 3 * i + 2), (90 * 63 + 127) / 255) << i;
  }
  // The chosen colours run from dark to light, so the first entry has less red than the last.
  EXPECT_LT(bank->byte(dac), bank->byte(dac + 3 * 15));

  // Chosen for the picture and still too few: the note does not send the author back to
  // 'palette auto', only on to 'dither'.
  notes.clear();
  ASSERT_TRUE(built("palette own auto ramp.png\ndirect ramp ramp.png palette=own\nshow ramp 0 0\n",
                    &notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("'dither'"), std::string::npos) << notes[0];
  EXPECT_EQ(notes[0].find("palette NAME auto"), std::string::npos) << notes[0];
}

TEST_F(DescriptionTest, PictureWordsAndPaletteAutoErrorsSayWhatIsWrong) {
  // Here the wording matters: 'picture' accepts both 'mask' and 'dither', 'direct' only 'dither',
  // and the message must list just the words that fit the statement used.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"picture a two.png shiny\n",
       "'picture' takes 'mask' or 'dither' after its file, not 'shiny'"},
      {"direct a two.png mask\n", "'direct' takes 'dither' after its file, not 'mask'"},
      {"palette p auto\n", "needs the PNG files to choose the colours for"},
      {"palette p auto none.png\n", "cannot open"},
      {"indices extra\n", "too many words"},
  };
  for (const auto& c : cases) {
    const auto result = build(c.text);
    ASSERT_TRUE(std::holds_alternative<DescriptionError>(result)) << c.text;
    EXPECT_NE(std::get<DescriptionError>(result).message.find(c.says), std::string::npos)
        << c.text << " -> " << std::get<DescriptionError>(result).message;
  }
}

}  // namespace
}  // namespace projector::authoring
