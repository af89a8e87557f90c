/*
 * Shows messages on a headless projector with scripted keys and reads the result back from the
 * four video planes. The key that ends the wait has to be in the settings before the projector is
 * built. showMessage then either returns or throws ExitRequest, depending on that key, the message
 * number and messageReturns. The expected text is compared glyph by glyph with the band fonts, at
 * the column where centring should put it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/font_glyphs.h"
#include "host/run_end.h"
#include "interaction/message_band.h"
#include "script/commands.h"
#include "support/test_projector.h"

namespace projector {
namespace {

constexpr KeyPress kEnter{0x1C, 0x0D};
constexpr KeyPress kEscape{0x01, 0x1B};

// All keys get time 0, so they are due from the start and keep the order given.
HeadlessSettings withKeys(std::vector<KeyPress> keys) {
  HeadlessSettings settings;
  for (const KeyPress& key : keys) settings.keys.push_back({0, key});
  return settings;
}

// True when cell (row, column) shows `character` in colour 1 on 0.
bool cellShows(const Projector& p, int row, int column, uint8_t character) {
  const int cellRows = bandGeometry(p.screen.kind).cellRows;
  for (int r = 0; r < cellRows; ++r) {
    // A text cell is one byte wide and cellRows pixel rows high. For row 12, column 12 on VGA with
    // 80 bytes a row, the first glyph byte is at 192 * 80 + 12 = 15372.
    const auto offset = static_cast<uint16_t>((row * cellRows + r) * kBytesPerRow + column);
    const uint8_t glyph = p.screen.kind == DisplayKind::Vga
                              ? kBandFont16[character][static_cast<std::size_t>(r)]
                              : kBandFont14[character][static_cast<std::size_t>(r)];
    // Colour 1 on 0 means that the glyph bits stand in plane 0 alone and the other three planes
    // are zero.
    if (p.screen.video.planeByte(0, offset) != glyph) return false;
    for (int plane = 1; plane < 4; ++plane)
      if (p.screen.video.planeByte(plane, offset) != 0) return false;
  }
  return true;
}

// Checks the band's inner columns 1..38: the text from `start`, blanks elsewhere.
void expectBandText(const Projector& p, const std::string& text, int start) {
  // Columns 0 and 39 are left out because the sides of the frame run through them, at x = 0 and x
  // = 318.
  for (int column = 1; column <= 38; ++column) {
    // With start 12, column 12 gives index 0 and column 11 gives -1, which is expected to be a
    // blank.
    const int i = column - start;
    const char c =
        i >= 0 && i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
    EXPECT_TRUE(cellShows(p, kMessageTextRow, column, static_cast<uint8_t>(c)))
        << "column " << column << " should show '" << c << "'";
  }
}

// The number must be recorded before the exception leaves showMessage, as it is read afterwards.
void expectEndsProgram(Projector& p, uint16_t number) {
  EXPECT_THROW(showMessage(p.band, number), ExitRequest);
  EXPECT_EQ(p.stats.message, number);
}

TEST(MessageTable, HoldsThe37TextsWithTheirLengths) {
  const std::vector<std::size_t> lengths = {21, 32, 17, 17, 20, 17, 20, 19, 19, 29, 17, 18, 19,
                                            13, 23, 20, 31, 28, 17, 17, 24, 19, 36, 21, 26, 35,
                                            22, 32, 20, 25, 24, 25, 20, 27, 35, 36, 29};
  const MessageTable table;
  // Must be an ASSERT: the loop below indexes `texts` by the expected count.
  ASSERT_EQ(table.texts.size(), lengths.size());
  for (std::size_t i = 0; i < lengths.size(); ++i)
    EXPECT_EQ(table.texts[i].size(), lengths[i]) << i;
  EXPECT_EQ(table.texts[1].substr(0, 15), "FILE NOT FOUND!");
  EXPECT_EQ(table.texts[33].substr(0, 14), "INVALID RANGE!");
  EXPECT_EQ(table.texts[36], "default timing for 386/25 set");
}

TEST(MessageBand, GeometryOfBothDisplayKinds) {
  const BandGeometry vga = bandGeometry(DisplayKind::Vga);
  const BandGeometry ega = bandGeometry(DisplayKind::Ega);
  EXPECT_EQ(vga.top, 191);
  // On VGA the text takes rows 192 to 207 and the band ends at 209, which leaves one blank row
  // above the lower frame line. On EGA the text ends at 181 and the frame line follows at once at
  // 182.
  EXPECT_EQ(vga.height, 19);
  EXPECT_EQ(vga.cellRows, 16);
  EXPECT_EQ(ega.top, 167);
  EXPECT_EQ(ega.height, 16);
  EXPECT_EQ(ega.cellRows, 14);
  // The band starts one pixel row above the text cells of row 12.
  EXPECT_EQ(vga.top + 1, kMessageTextRow * vga.cellRows);
  EXPECT_EQ(ega.top + 1, kMessageTextRow * ega.cellRows);
}

class BandOnBothKinds : public ::testing::TestWithParam<DisplayKind> {};

TEST_P(BandOnBothKinds, FrameAndCentredTextOverAClearedBand) {
  testing::TestProjector t(withKeys({kEnter}), GetParam());
  Projector& p = t.p();
  // Every byte covers eight values of x, so x % 4 reaches all four planes of it. The filled screen
  // makes both a missing clear and a write outside the band visible.
  for (uint16_t y = 0; y < visibleRows(p.screen.kind); ++y)
    for (uint16_t x = 0; x < 640; ++x)
      p.screen.video.setPlaneByte(x % 4, static_cast<uint16_t>(y * 80 + x / 8), 0xA5);
  expectEndsProgram(p, 10);

  const BandGeometry band = bandGeometry(GetParam());
  const int top = band.top;
  const int bottom = band.top + band.height - 1;
  // The frame is 319 pixels wide, while the cleared area is a full 320.
  for (int x = 0; x <= 318; ++x) {
    EXPECT_EQ(p.screen.video.pixel(x, top), 1) << x;
    EXPECT_EQ(p.screen.video.pixel(x, bottom), 1) << x;
  }
  for (int y = top; y <= bottom; ++y) {
    EXPECT_EQ(p.screen.video.pixel(0, y), 1) << y;
    EXPECT_EQ(p.screen.video.pixel(318, y), 1) << y;
    EXPECT_EQ(p.screen.video.pixel(319, y), 0) << y;  // cleared, outside the frame
  }
  EXPECT_EQ(p.screen.video.pixel(1, top + 1), 0);
  // Outside the band the screen is untouched.
  EXPECT_EQ(p.screen.video.planeByte(0, static_cast<uint16_t>((top - 1) * 80)), 0xA5);
  // Byte 40 of a row is the first one to the right of the band.
  EXPECT_EQ(p.screen.video.planeByte(0, static_cast<uint16_t>(top * 80 + 40)), 0xA5);
  expectBandText(p, "BAD LET STATEMENT", 12);
  EXPECT_TRUE(p.screen.video.atRest());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BandOnBothKinds,
                         ::testing::Values(DisplayKind::Vga, DisplayKind::Ega));

TEST(MessageBand, MissingFileNameIsPutIntoText1) {
  testing::TestProjector t(withKeys({kEnter}));
  Projector& p = t.p();
  // The first byte is the length of the name, 9, and the name follows without a drive; the message
  // shows it with C: in front.
  const std::vector<uint8_t> record = {9, 'Z', 'E', 'P', '0', '0', '.', 'S', 'E', 'Q'};
  EXPECT_THROW(commandLoad(p, RecordArgs(record)), ExitRequest);
  EXPECT_EQ(p.stats.message, 1);
  EXPECT_EQ(messageText(p.messages, p.fileName, 1), "FILE NOT FOUND!  C:ZEP00.SEQ");
  // Centring uses the filled-in text of 28 characters: (40 - 27) / 2 = 6. The 32 characters in the
  // table would start at column 4.
  expectBandText(p, "FILE NOT FOUND!  C:ZEP00.SEQ", 6);
}

TEST(MessageBand, ReturningMessageLeavesTheScreenAsItWas) {
  testing::TestProjector t(withKeys({kEnter}));
  Projector& p = t.p();
  // The value depends on both offset and plane, so bytes put back at the wrong place or into the
  // wrong plane show up as differences.
  for (uint32_t i = 0; i < 38400; ++i)
    for (int plane = 0; plane < 4; ++plane)
      p.screen.video.setPlaneByte(plane, static_cast<uint16_t>(i),
                                  static_cast<uint8_t>(i * 7 + plane * 31));
  std::array<std::vector<uint8_t>, 4> before;
  for (int plane = 0; plane < 4; ++plane)
    before[plane].assign(p.screen.video.plane(plane).begin(), p.screen.video.plane(plane).end());
  p.screen.cursor = {3, 9};
  // Without this flag Enter would end the program, as in the tests above.
  p.messageReturns = true;

  showMessage(p.band, 36);

  EXPECT_EQ(p.stats.message, 36);
  for (int plane = 0; plane < 4; ++plane)
    EXPECT_TRUE(
        std::equal(before[plane].begin(), before[plane].end(), p.screen.video.plane(plane).begin()))
        << plane;
  EXPECT_EQ(p.screen.cursor.row, 3);
  EXPECT_EQ(p.screen.cursor.column, 9);
  EXPECT_TRUE(p.screen.video.atRest());
}

TEST(MessageBand, EscapeEndsEvenAReturningMessage) {
  testing::TestProjector t(withKeys({kEscape}));
  Projector& p = t.p();
  p.messageReturns = true;
  expectEndsProgram(p, 36);
  expectBandText(p, "default timing for 386/25 set", 6);
}

TEST(MessageBand, NumbersWithoutATextShowOursAndEnd) {
  // 37 is the first number past the table, whose texts run from 0 to 36.
  for (const uint16_t number : {uint16_t{37}, uint16_t{255}}) {
    testing::TestProjector t(withKeys({kEnter}));
    Projector& p = t.p();
    expectEndsProgram(p, number);
    const std::string text = "UNKNOWN ERROR NUMBER " + std::to_string(number);
    EXPECT_EQ(messageText(p.messages, p.fileName, number), text);
    // Number 37 makes a text of 23 characters, which starts at (40 - 22) / 2 = 9; number 255 makes
    // 24, which starts at 8.
    expectBandText(p, text, static_cast<int>((40 - (text.size() - 1)) / 2));
  }
}

TEST(MessageBand, OwnTextsFitInsideTheFrame) {
  for (const uint16_t number :
       {own_message::kFileTooLarge, own_message::kScriptTooLarge, own_message::kStemTooLong,
        own_message::kExtensionTooLong, own_message::kLabelTooLong,
        uint16_t(own_message::kDeviceFailure + 12)}) {
    // 38 is the number of columns between the two sides of the frame.
    EXPECT_LE(ownMessageText(number).size(), 38u) << ownMessageText(number);
  }
  EXPECT_NE(ownMessageText(own_message::kFileTooLarge).find("65,535"), std::string::npos);
  EXPECT_NE(ownMessageText(own_message::kScriptTooLarge).find("8,007"), std::string::npos);
}

TEST(MessageBand, WriteTextStopsAtCarriageReturnAndNeverWraps) {
  testing::TestProjector t;
  Projector& p = t.p();
  p.screen.cursor = {2, 78};
  // The carriage return ends the text, so D is not drawn and adds no column: 78 + 3 = 81.
  writeText(p.screen, std::string("ABC\rD", 5));
  EXPECT_TRUE(cellShows(p, 2, 78, 'A'));
  EXPECT_TRUE(cellShows(p, 2, 79, 'B'));
  EXPECT_EQ(p.screen.cursor.column, 81);  // C went past the right edge and was not drawn
  // A wrapped C would stand here; the cell must still be as empty as at the start.
  EXPECT_TRUE(cellShows(p, 3, 0, 0));
  EXPECT_TRUE(p.screen.video.atRest());
}

}  // namespace
}  // namespace projector
