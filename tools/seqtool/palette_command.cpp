/*
 * Draws one or more 16-colour palettes as labelled swatches into a PNG. The first word selects the
 * source, and each source is brought to the same form, a title and 16 RGB colours, so that drawing
 * need not know where they came from. The palettes are stacked in one column of blocks of equal
 * height, and the canvas is sized from their number before the first is drawn.
 */
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "display/palette.h"
#include "display/presenter.h"
#include "file_io.h"
#include "loaded_sequence.h"
#include "png/png_writer.h"
#include "rgb_canvas.h"
#include "sequence/image_record.h"
#include "sequence/sequence_header.h"

namespace seqtool {
namespace {

using projector::Rgb;

constexpr char kPaletteUsage[] = R"(usage: seqtool palette vga|ega|FILE.SEQ OUT.png

Draws palettes as swatches of their 16 colours, each with its index and its
colour as #RRGGBB: the player's start palette of the VGA or the EGA display
kind, or every palette record of a sequence file (as the DAC shows them).

)";

struct NamedPalette {
  std::string title;
  std::array<Rgb, 16> colours;
};

// The table holds three 6-bit components a colour, one colour after another: colour 5 is at
// entries 15, 16 and 17. Each is scaled to 8 bits for the PNG.
NamedPalette vgaStart() {
  NamedPalette p{"VGA start palette (the DAC, 6 bits a component)", {}};
  for (std::size_t i = 0; i < 16; ++i)
    p.colours[i] = {projector::scale6To8(projector::kVgaStartPalette[3 * i]),
                    projector::scale6To8(projector::kVgaStartPalette[3 * i + 1]),
                    projector::scale6To8(projector::kVgaStartPalette[3 * i + 2])};
  return p;
}

// Unlike the VGA table, this one has a single value a colour, found from kRegisters on, and
// egaColour turns that value into RGB.
NamedPalette egaStart() {
  NamedPalette p{"EGA start palette (the palette registers)", {}};
  for (std::size_t i = 0; i < 16; ++i)
    p.colours[i] = projector::egaColour(
        projector::kEgaStartPalette[projector::palette_record::kRegisters + i]);
  return p;
}

// The palette records of a loaded sequence, in the order of the image chain.
std::vector<NamedPalette> paletteRecords(projector::Bank& bank) {
  using namespace projector;
  std::vector<NamedPalette> palettes;
  const SequenceHeader h(bank);
  // Records count from 1. The loop ends at the first number with no record, or when the 16-bit
  // counter wraps to 0 after 65535, so even the longest chain ends.
  for (uint16_t n = 1; n != 0; ++n) {
    const auto offset = findImageRecordOffset(h, n);
    if (!offset) break;
    // Widened to 32 bits before adding, so that the sum cannot wrap to a low offset before holds()
    // tests it.
    const uint32_t dac = uint32_t{*offset} + image_record::kData + palette_record::kDac;
    // A record of another kind, or one without room for all 48 colour bytes, is skipped but still
    // counted. If records 1 and 3 are palettes, the titles say 1 and 3.
    if (bank.byte(*offset + image_record::kKind) != image_record::kKindPalette ||
        !bank.holds(dac, 3 * 16))
      continue;
    NamedPalette p{"palette record " + std::to_string(n), {}};
    // The mask keeps the low six bits of each component, the range scale6To8 takes: a stored 0x7F
    // counts as 63.
    for (uint32_t i = 0; i < 16; ++i)
      p.colours[i] = {scale6To8(bank.byte(dac + 3 * i) & 63),
                      scale6To8(bank.byte(dac + 3 * i + 1) & 63),
                      scale6To8(bank.byte(dac + 3 * i + 2) & 63)};
    palettes.push_back(p);
  }
  return palettes;
}

constexpr int kSwatchWidth = 72, kSwatchHeight = 40, kPerRow = 8, kGap = 8;
// A title line, two rows of swatches each with its colour text, and a gap: 16 + 2 * (40 + 16 + 4)
// + 8 = 144 pixels. The factor 2 fits 16 colours at kPerRow = 8 and must change with it.
constexpr int kBlockHeight = kGlyphHeight + 2 * (kSwatchHeight + kGlyphHeight + 4) + kGap;

// Colour 10 lands in column 2 of the second row: x = 8 + 2 * 80 = 168 and y = top + 16 + 60.
void drawPalette(RgbCanvas& canvas, int top, const NamedPalette& p) {
  canvas.text(kGap, top, p.title, 80);
  for (int i = 0; i < 16; ++i) {
    const int x = kGap + (i % kPerRow) * (kSwatchWidth + kGap);
    const int y = top + kGlyphHeight + (i / kPerRow) * (kSwatchHeight + kGlyphHeight + 4);
    const Rgb c = p.colours[static_cast<std::size_t>(i)];
    const uint8_t colour[3] = {c.r, c.g, c.b};
    canvas.fill(x, y, kSwatchWidth, kSwatchHeight, colour);
    // Brightness with weights that add up to 1000, compared with 128 * 1000 to avoid a division.
    // Yellow (255, 255, 0) gives 225930 and gets black ink; blue (0, 0, 255) gives 29070 and gets
    // white.
    const bool light = 299 * c.r + 587 * c.g + 114 * c.b > 128 * 1000;
    static const uint8_t kBlack[3] = {0, 0, 0}, kWhite[3] = {255, 255, 255};
    canvas.text(x + 4, y + 4, std::to_string(i), 3, light ? kBlack : kWhite);
    // Exactly a #, six digits and the closing zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.r, c.g, c.b);
    canvas.text(x, y + kSwatchHeight + 2, hex, 9);
  }
}

}  // namespace

int runPalette(Arguments args, CommandStreams io) {
  projector::cli::OptionTable table(kPaletteUsage);
  int status = kExitOk;
  const auto words = readArguments(table, "palette", args, io, status);
  if (!words) return status;
  if (words->size() != 2)
    return complain(io, kExitUsage,
                    "palette needs vga, ega or FILE.SEQ, and OUT.png (seqtool palette --help)");
  const std::string& what = (*words)[0];
  std::vector<NamedPalette> palettes;
  std::string error;
  if (what == "vga") {
    palettes.push_back(vgaStart());
  } else if (what == "ega") {
    palettes.push_back(egaStart());
  } else {
    projector::LzWindow window;
    const auto loaded = loadSequence(what, window, error);
    if (!loaded) return complain(io, kExitFailure, error);
    palettes = paletteRecords(*loaded->bank);
    if (palettes.empty())
      return complain(io, kExitFailure,
                      what +
                          " has no palette records: it plays in the palette in force (seqtool "
                          "palette vga OUT.png shows the start palette)");
  }
  // Each swatch brings the gap on its right and each block the gap below it, so one more gap is
  // added for the left and top margins. One palette gives 648 x 152 pixels.
  RgbCanvas canvas(kGap + kPerRow * (kSwatchWidth + kGap),
                   kGap + static_cast<int>(palettes.size()) * kBlockHeight, 48);
  for (std::size_t k = 0; k < palettes.size(); ++k)
    drawPalette(canvas, kGap + static_cast<int>(k) * kBlockHeight, palettes[k]);
  if (!writeWholeFile((*words)[1], projector::encodeRgbPng(canvas.width, canvas.height, canvas.rgb),
                      error))
    return complain(io, kExitFailure, error);
  return kExitOk;
}

}  // namespace seqtool
