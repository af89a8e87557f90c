/*
 * Plays one sequence through dryRun and writes a PNG with a reduced copy of the page after each
 * frame. runSheet checks the file first, then hands its bytes to the player through OneFileSystem.
 * During the play the afterFrame callback collects thumbnails in local variables of runSheet; the
 * grid is laid out afterwards, because the number of pictures is not known before. A play cut
 * short by a player message still gives a sheet if at least one frame was shown, and a note tells
 * of the message.
 */
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "display/presenter.h"
#include "dry_run.h"
#include "file_io.h"
#include "file_kind.h"
#include "loaded_sequence.h"
#include "png/png_writer.h"
#include "rgb_canvas.h"
#include "script/projector.h"
#include "sequence/frame_entry.h"
#include "sequence/frame_kind_names.h"

namespace seqtool {
namespace {

using projector::FileStatus;

// The one file of a contact sheet, under whatever name the player asks for.
class OneFileSystem : public projector::FileSystem {
 public:
  explicit OneFileSystem(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // Ignores the name and rewinds. There is one read position for the whole object, so opening
  // again also moves the position for whoever opened before.
  FileStatus open(std::string_view, int& handle) override {
    handle = 1;
    at_ = 0;
    return {};
  }
  // Gives the size and leaves the position at the end, so a read before seekStart gets 0 bytes.
  FileStatus seekEnd(int, uint32_t& size) override {
    size = static_cast<uint32_t>(bytes_.size());
    at_ = bytes_.size();
    return {};
  }
  FileStatus seekStart(int) override {
    at_ = 0;
    return {};
  }
  FileStatus read(int, std::span<uint8_t> destination, uint32_t& bytesRead) override {
    // A read past the end is shortened, down to 0 bytes, and still succeeds. at_ does not exceed
    // the size, so the subtraction cannot wrap.
    const std::size_t n = std::min(destination.size(), bytes_.size() - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, destination.begin());
    at_ += n;
    bytesRead = static_cast<uint32_t>(n);
    return {};
  }
  FileStatus close(int) override { return {}; }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t at_ = 0;
};

constexpr char kSheetUsage[] =
    R"(usage: seqtool sheet FILE.SEQ OUT.png [--columns N] [--scale N] [--ega]

Plays the sequence headless, as the player plays it, and writes every frame's
page as a contact sheet: each picture is the page right after the frame, with
the frame number, its kind (number and name) and its delay byte under it.
Waits for a key pass at once. At most the first 1,000 frames are shown.

)";

constexpr int kLabelLines = 2;
constexpr int kGap = 4;
constexpr std::size_t kMostFrames = 1000;
// One hour in microseconds. The ULL suffix is needed because 3,600,000,000 does not fit a 32-bit
// int.
constexpr uint64_t kLimitMicros = 3600ULL * 1000000;

// The pixels carry no size of their own: all thumbnails share the page size divided by the scale,
// which runSheet works out again for the layout.
struct Thumbnail {
  std::vector<uint8_t> rgb;
  std::string lines[kLabelLines];
};

// The page reduced by `scale` each way, each pixel the mean of the pixels it stands for.
std::vector<uint8_t> reduced(const std::vector<uint8_t>& page, int width, int height, int scale) {
  // The division drops a remainder: 350 rows at scale 4 give 87, and the last 2 rows of the page
  // are left out.
  const int w = width / scale, h = height / scale;
  std::vector<uint8_t> out(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) {
        // Each colour component is averaged by itself and rounded down: at scale 2 the values 0,
        // 0, 255, 255 give 510 / 4 = 127.
        unsigned sum = 0;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            sum +=
                page[((static_cast<std::size_t>(y) * scale + dy) * width + x * scale + dx) * 3 + k];
        out[(static_cast<std::size_t>(y) * w + x) * 3 + k] =
            static_cast<uint8_t>(sum / static_cast<unsigned>(scale * scale));
      }
  return out;
}

}  // namespace

int runSheet(Arguments args, CommandStreams io) {
  uint32_t columns = 6, scale = 4;
  bool ega = false;
  projector::cli::OptionTable table(kSheetUsage);
  table.number("--columns", "N", columns, 1, 64, "pictures in a row (default 6)")
      .number("--scale", "N", scale, 1, 16,
              "each picture is the page reduced N times each way (default 4)")
      .flag("--ega", ega, "play on the EGA display kind (640 x 350)");
  int status = kExitOk;
  const auto words = readArguments(table, "sheet", args, io, status);
  if (!words) return status;
  if (words->size() != 2)
    return complain(io, kExitUsage, "sheet needs FILE.SEQ and OUT.png (seqtool sheet --help)");
  const std::vector<std::string>& files = *words;
  std::string error;
  auto bytes = readWholeFile(files[0], error);
  if (!bytes) return complain(io, kExitFailure, error);
  // Refused when both the extension and the contents say script. A file with a script's extension
  // whose records do not walk cleanly goes on to the loading check.
  if (hasScriptExtension(files[0]) && walkScriptRecords(*bytes).clean)
    return complain(io, kExitFailure,
                    files[0] + " is a show script, not a sequence (seqtool show " + files[0] +
                        " tells what it plays)");
  // Damaged packed data is refused as `info` refuses it, naming the stage and the offset.
  projector::LzWindow ring;
  // This load is just a check and its result is dropped. The player decodes the file again from
  // the raw bytes it gets below.
  if (!loadSequence(files[0], ring, error)) return complain(io, kExitFailure, error);

  // The callback fills these three by reference, so they must outlive the dryRun call.
  std::vector<Thumbnail> thumbnails;
  int pageWidth = 0, pageHeight = 0;
  std::size_t framesPlayed = 0;
  DryRunSetup setup;
  // Any name would do, since OneFileSystem opens its one file whatever is asked for.
  setup.show.playName = "SHEET.SEQ";
  // `bytes` is moved from here on, so checks on the contents belong above this line.
  setup.files = std::make_unique<OneFileSystem>(std::move(*bytes));
  setup.ega = ega;
  setup.limitMicros = kLimitMicros;
  setup.afterFrame = [&](projector::Projector& p, uint16_t frame, uint8_t kind) {
    // Counted before the cap is tested, so that the closing note can give the full number of
    // frames next to the number shown.
    ++framesPlayed;
    if (thumbnails.size() >= kMostFrames) return;
    pageWidth = projector::kScreenWidth;
    pageHeight = projector::visibleRows(p.screen.kind);
    Thumbnail t;
    t.rgb = reduced(projector::visibleRgb(p.screen.video, p.screen.kind), pageWidth, pageHeight,
                    static_cast<int>(scale));
    // The delay byte of the kinds that have one, as the entry stores it.
    char line[64];
    const auto entry = projector::readFrameEntry(p.header(), frame);
    const projector::FrameLayout layout = projector::frameLayoutOf(kind);
    const bool delayed =
        layout == projector::FrameLayout::Picture || layout == projector::FrameLayout::Pause ||
        layout == projector::FrameLayout::Wait || layout == projector::FrameLayout::Palette;
    // Frame 12 of kind 0x20 with delay 5 would read "12 0x20 d5". Kinds without a delay byte, or
    // an entry that cannot be read, leave the last part out.
    if (entry && delayed)
      std::snprintf(line, sizeof line, "%u 0x%02X d%u", frame, kind,
                    (*entry)[projector::frame_entry_at::kDelay]);
    else
      std::snprintf(line, sizeof line, "%u 0x%02X", frame, kind);
    t.lines[0] = line;
    t.lines[1] = std::string(projector::frameKindName(kind));
    thumbnails.push_back(std::move(t));
  };
  const DryRunResult run = dryRun(std::move(setup));
  // Must come before the layout: with no frame played, the page size is still 0 and there is
  // nothing to place.
  if (thumbnails.empty())
    return complain(io, kExitFailure,
                    files[0] + ": no frame was played" +
                        (run.message ? " (the player says: " + run.message->text + ")" : ""));

  const int thumbWidth = pageWidth / static_cast<int>(scale);
  const int thumbHeight = pageHeight / static_cast<int>(scale);
  // A cell is at least 14 characters wide, so that the labels stay readable under small pictures:
  // a 40-pixel thumbnail still gets 112 pixels plus the gap.
  const int cellWidth = std::max(thumbWidth, 14 * kGlyphWidth) + kGap;
  const int cellHeight = thumbHeight + kLabelLines * kGlyphHeight + 2 * kGap;
  // The sheet is no wider than its pictures need: 3 pictures with 6 columns give a sheet 3 cells
  // wide.
  const int cols = static_cast<int>(std::min<std::size_t>(columns, thumbnails.size()));
  // Rounded up, so that a part-filled last row counts: 13 pictures in rows of 6 give (13 + 5) / 6
  // = 3.
  const int rows = static_cast<int>((thumbnails.size() + columns - 1) / columns);
  RgbCanvas sheet(cols * cellWidth + kGap, rows * cellHeight + kGap, 48);
  for (std::size_t i = 0; i < thumbnails.size(); ++i) {
    const int x0 = kGap + static_cast<int>(i % columns) * cellWidth;
    const int y0 = kGap + static_cast<int>(i / columns) * cellHeight;
    // Indexes the pixels with thumbWidth, which must equal the width reduced() used, or the rows
    // would shift against each other.
    for (int y = 0; y < thumbHeight; ++y)
      for (int x = 0; x < thumbWidth; ++x)
        sheet.set(x0 + x, y0 + y,
                  &thumbnails[i].rgb[(static_cast<std::size_t>(y) * thumbWidth + x) * 3]);
    // The text is cut at the cell's inner width, so that a long kind name does not run into the
    // next picture.
    for (int k = 0; k < kLabelLines; ++k)
      sheet.text(x0, y0 + thumbHeight + 2 + k * kGlyphHeight, thumbnails[i].lines[k],
                 (cellWidth - kGap) / kGlyphWidth);
  }
  if (!writeWholeFile(files[1], projector::encodeRgbPng(sheet.width, sheet.height, sheet.rgb),
                      error))
    return complain(io, kExitFailure, error);
  // The notes come after the write, so they describe a sheet that exists, and neither changes the
  // exit status.
  if (framesPlayed > thumbnails.size())
    note(io, "sheet: note: the sheet shows the first " + std::to_string(thumbnails.size()) +
                 " of " + std::to_string(framesPlayed) + " frames");
  if (run.message)
    note(io, "sheet: note: the player stopped with message " + std::to_string(run.message->number) +
                 ": " + run.message->text);
  return kExitOk;
}

}  // namespace seqtool
