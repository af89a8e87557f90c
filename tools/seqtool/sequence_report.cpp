/*
 * Gathers the contents of a loaded sequence into a SequenceReport, then prints that report as
 * aligned text or as JSON. makeSequenceReport reads the header and walks the frame table and the
 * image chain; where either walk meets bytes it cannot use, it adds a warning and stops, so a
 * damaged file still yields the part before the damage. Fields travel as lists of NamedValue,
 * which the printers go through without knowing the names, so a new field is added just where its
 * list is built. The printers work from the report alone and do not touch the bank.
 */
#include "sequence_report.h"

#include <cstdio>
#include <ostream>

#include "json_writer.h"
#include "sequence/clip_window_entry.h"
#include "sequence/frame_entry.h"
#include "sequence/frame_kind_names.h"
#include "sequence/image_record.h"
#include "sequence/sequence_header.h"

namespace seqtool {
namespace {

using namespace projector;

// Upper bound on the chunks listed for one planar record; bytes after the fourth chunk are not
// looked at.
constexpr uint32_t kMaxPlaneChunks = 4;

// This and the next two builders fill NamedValue by position (name, number, text, isText,
// isOffset), so a change to the order of its members must be followed here.
NamedValue number(std::string name, int64_t value) {
  return NamedValue{std::move(name), value, {}, false};
}
NamedValue text(std::string name, std::string value) {
  return NamedValue{std::move(name), 0, std::move(value), true};
}
// The offset mark matters to the text form, which shows such values in hex. JSON writes them as
// plain numbers.
NamedValue offset(std::string name, int64_t value) {
  return NamedValue{std::move(name), value, {}, false, true};
}

// `digits` is a minimum, padded with zeros: hex(0x1A, 4) gives 0x001A, and a wider value is not
// cut to it. The buffer has room for up to 13 digits.
std::string hex(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
  return buffer;
}

// Expects the header as it was before unpacking; makeSequenceReport passes the one from asLoaded.
std::vector<NamedValue> packingFieldsOf(const SequenceHeader& h) {
  std::vector<NamedValue> fields = {
      number("lzwPacking", h.lzwPacking()),
      number("rleEscape", h.rleEscape()),
      number("pairEscape", h.pairEscape()),
      offset("rleLast", h.rleLast()),
      offset("lzwLast", h.lzwLast()),
      offset("frameRunLast", h.frameRunLast()),
      offset("framePairLast", h.framePairLast()),
      offset("dictStart", h.dictStart()),
      offset("dictLast", h.dictLast()),
      number("dictPasses", h.dictPasses()),
  };
  std::string escapes;
  // The escape bytes become one text, with a space before each but the first, as in "0x90 0x91".
  // No bytes give an empty text.
  for (const uint8_t b : h.passEscapes()) escapes += (escapes.empty() ? "" : " ") + hex(b, 2);
  fields.push_back(text("passEscapes", escapes));
  return fields;
}

std::vector<NamedValue> headerFieldsOf(const SequenceHeader& h) {
  const auto magic = h.magic();
  std::string magicText;
  // Bytes outside printable ASCII become '?', so each byte keeps its place and no control
  // character reaches the output.
  for (const uint8_t b : magic) magicText += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '?';
  return {
      text("magic", magicText),
      number("version", h.version()),
      number("firstFrame", h.firstFrame()),
      number("lastFrame", h.lastFrame()),
      number("frameCount", h.frameCount()),
      offset("frameTableOffset", h.frameTableOffset()),
      offset("frameTableLast", h.frameTableLast()),
      offset("imageRecordsStart", h.imageRecordsStart()),
      offset("imageRecordsEnd", h.imageRecordsEnd()),
      number("imageCount", h.imageCount()),
      offset("dataLast", h.dataLast()),
      number("tempo", h.tempo()),
      number("userByte", h.userByte()),
      number("offsetX", h.offsetX()),
      number("offsetY", h.offsetY()),
      offset("objectArea", h.objectArea()),
      offset("maskArea", h.maskArea()),
      offset("newBackgroundArea", h.newBackgroundArea()),
      offset("savedBackgroundArea", h.savedBackgroundArea()),
      offset("stashBackgroundArea", h.stashBackgroundArea()),
      number("presentDisabled", h.presentDisabled()),
      number("screenBottom", h.screenBottom()),
      number("screenHeight", h.screenHeight()),
      number("screenHeightPlus1", h.screenHeightPlus1()),
  };
}

// The kind byte decides what the other bytes of an entry mean, so the layout is looked up first
// and the field names depend on it. Kinds without a layout of their own fall out of the switch to
// the raw dump at the end.
std::vector<NamedValue> frameFieldsOf(const FrameEntryBytes& e) {
  using namespace frame_entry_at;
  auto word = [&](int i) { return static_cast<int64_t>(frameEntryWord(e, i)); };
  switch (frameLayoutOf(e[kKind])) {
    case FrameLayout::Picture:
      return {number("image", word(kImageIndex)), number("x", word(kImageX)),
              number("y", e[kImageY]), offset("shift", e[kShift]), number("delay", e[kDelay])};
    case FrameLayout::ClipWindow: {
      const ClipWindow w = decodeClipWindow(e);
      return {number("left", w.left), number("right", w.right), number("top", w.top),
              number("bottom", w.bottom)};
    }
    case FrameLayout::Pause:
    case FrameLayout::Wait:
      return {number("delay", e[kDelay])};
    case FrameLayout::Palette:
      return {number("image", word(kImageIndex)), number("delay", e[kDelay])};
    case FrameLayout::Sound:
      return {number("soundKind", e[kSoundKind]), number("soundArg1", word(kSoundArg1)),
              number("soundArg2", word(kSoundArg2)), number("soundArg3", word(kSoundArg3))};
    case FrameLayout::Label: {
      std::string label;
      // The label takes every byte up to the end of the entry. A zero does not end it but shows as
      // '?'.
      for (int i = kLabelText; i < kFrameEntryBytes; ++i)
        label += (e[i] >= 0x20 && e[i] < 0x7F) ? static_cast<char>(e[i]) : '?';
      return {text("label", label)};
    }
    case FrameLayout::Unused:
      break;
  }
  std::string raw;
  // The kind byte is left out of the dump because the report already carries it in
  // FrameReport::kind.
  for (int i = kKind + 1; i < kFrameEntryBytes; ++i)
    raw += (i > kKind + 1 ? " " : "") + hex(e[i], 2);
  return {text("bytes", raw)};
}

void addFrames(const SequenceHeader& h, SequenceReport& report) {
  // Frames count from 1. The 32-bit counter lets the loop end even at a count of 65535, where a
  // 16-bit one would wrap to 0 and go on.
  for (uint32_t n = 1; n <= h.frameCount(); ++n) {
    const auto entry = readFrameEntry(h, static_cast<uint16_t>(n));
    // Entries follow one another, so once one lies past the loaded bytes the later ones do too.
    // One warning covers them all, and report.frames then holds fewer entries than the header's
    // frameCount.
    if (!entry) {
      report.warnings.push_back("frame " + std::to_string(n) +
                                " and later lie past the loaded bytes");
      return;
    }
    FrameReport frame;
    frame.number = n;
    frame.offset = frameEntryOffset(h, static_cast<uint16_t>(n));
    frame.kind = (*entry)[frame_entry_at::kKind];
    frame.kindName = std::string(frameKindName(frame.kind));
    frame.fields = frameFieldsOf(*entry);
    report.frames.push_back(std::move(frame));
  }
}

// The image chain has no table: each record starts with its own length, the next record follows
// directly after it, and a length of 0 ends the chain.
void addImages(const SequenceHeader& h, SequenceReport& report) {
  const Bank& bank = h.bank();
  uint32_t offset = h.imageRecordsStart();
  for (uint32_t n = 1;; ++n) {
    // The length word itself must be loaded before it can be read.
    if (!bank.holds(offset, 2)) {
      report.warnings.push_back("the image chain runs past the loaded bytes at " + hex(offset, 4));
      return;
    }
    const uint16_t length = bank.word(offset);
    if (length == 0) return;
    // The length must cover the fixed fields up to kData and stay inside the bank. This is what
    // permits the field reads below, and it makes each pass move forward, so the walk ends. After
    // a bad length the start of the next record is unknown, hence the return.
    if (length < image_record::kData || !bank.holds(offset, length)) {
      report.warnings.push_back("image record " + std::to_string(n) + " at " + hex(offset, 4) +
                                " is damaged (length " + std::to_string(length) + ")");
      return;
    }
    ImageReport image;
    image.number = n;
    image.offset = offset;
    image.length = length;
    image.kind = bank.byte(offset + image_record::kKind);
    image.maskIndex = bank.word(offset + image_record::kMaskIndex);
    image.widthBytes = bank.byte(offset + image_record::kWidthBytes);
    image.planeSize = bank.word(offset + image_record::kPlaneSize);
    // A direct picture stores its height as a word, the other kinds as a byte. Reading a word for
    // those would mix the byte after it into the height.
    if (image.kind == image_record::kKindDirect) {
      image.kindName = "direct picture";
      image.height = bank.word(offset + image_record::kHeight);
    } else if (image.kind == image_record::kKindPalette) {
      image.kindName = "palette";
      image.height = bank.byte(offset + image_record::kHeight);
    } else {
      image.kindName = "planar";
      image.height = bank.byte(offset + image_record::kHeight);
      uint32_t chunk = offset + image_record::kData;
      const uint32_t end = offset + length;
      // A chunk's length counts from its own length word: a chunk at 100 with length 30 puts the
      // next one at 130. The two bytes of that word must lie inside the record before they are
      // read.
      while (image.chunkLengths.size() < kMaxPlaneChunks && chunk + 2 <= end) {
        const uint16_t chunkLength = bank.word(chunk);
        // A zero length would keep the walk in place, and an overrunning one would lead into the
        // next record. Either ends the list without a warning, and the image is reported with the
        // chunks found so far.
        if (chunkLength == 0 || chunk + chunkLength > end) break;
        image.chunkLengths.push_back(chunkLength);
        chunk += chunkLength;
      }
    }
    report.images.push_back(std::move(image));
    offset += length;
  }
}

}  // namespace

SequenceReport makeSequenceReport(const std::string& path, const LoadedSequence& loaded) {
  SequenceReport report;
  report.path = path;
  report.fileSize = loaded.fileSize;
  report.unpackedSize = loaded.bank->extent();
  report.packing = packing::packingFormName(loaded.form);
  // For LZSS the list stays empty: the text form then leaves the line out, and JSON writes an
  // empty object.
  if (loaded.form != packing::PackingForm::Lzss) {
    report.packingFields = packingFieldsOf(SequenceHeader(*loaded.asLoaded));
  }
  const SequenceHeader h(*loaded.bank);
  report.header = headerFieldsOf(h);
  // Copies each pattern block into a vector, so that the report does not depend on the bank. The
  // parameter is `auto` so that one lambda serves all three blocks, whatever their types.
  auto patterns = [&](const char* name, auto block) {
    report.dissolvePatterns.emplace_back(name, std::vector<uint8_t>(block.begin(), block.end()));
  };
  patterns("dissolvePatterns10", h.dissolvePatterns10());
  patterns("dissolvePatterns8", h.dissolvePatterns8());
  patterns("dissolvePatterns4", h.dissolvePatterns4());
  addFrames(h, report);
  addImages(h, report);
  return report;
}

// Columns are aligned through printf widths in a fixed buffer of 160 bytes, where snprintf cuts
// longer lines. Fields of varying number are streamed after it, so they are not cut.
void printText(const SequenceReport& r, std::ostream& out) {
  out << "file     " << r.path << " (" << r.fileSize << " bytes, " << r.unpackedSize
      << " unpacked)\nkind     sequence\npacking  " << r.packing << "\n";
  auto valueText = [](const NamedValue& v) { return v.isText ? v.text : std::to_string(v.number); };
  if (!r.packingFields.empty()) {
    out << "packing fields as stored:";
    for (const NamedValue& v : r.packingFields) {
      // Fields that are zero are left out. A text of zero bytes such as "0x00 0x00" consists of
      // just '0', 'x' and spaces and counts as zero; "0x00 0x90" has a 9 and is shown.
      const bool set =
          v.isText ? v.text.find_first_not_of("0x ") != std::string::npos : v.number != 0;
      if (set) out << " " << v.name << "=" << valueText(v);
    }
    out << "\n";
  }
  out << "\nheader\n";
  char line[160];
  for (const NamedValue& v : r.header) {
    std::snprintf(line, sizeof line, "  %-20s %s", v.name.c_str(), valueText(v).c_str());
    out << line;
    // Header offsets appear both ways, as in "4660 (0x1234)".
    if (v.isOffset) out << " (" << hex(static_cast<uint32_t>(v.number), 4) << ")";
    out << "\n";
  }
  for (const auto& [name, bytes] : r.dissolvePatterns) {
    std::snprintf(line, sizeof line, "  %-20s", name.c_str());
    out << line;
    for (size_t i = 0; i < bytes.size(); ++i) {
      char b[8];
      // A space goes before every fourth byte, which gives groups such as " 00112233 44556677".
      std::snprintf(b, sizeof b, "%s%02X", i % 4 == 0 ? " " : "", bytes[i]);
      out << b;
    }
    out << "\n";
  }
  out << "\nframes (" << r.frames.size() << ")\n";
  for (const FrameReport& f : r.frames) {
    std::snprintf(line, sizeof line, "  %5u  %s  0x%02X %-22s", f.number, hex(f.offset, 4).c_str(),
                  f.kind, f.kindName.c_str());
    out << line;
    for (const NamedValue& v : f.fields) {
      // In frame lines the hex form replaces the decimal one instead of following it, to keep the
      // lines short.
      out << " " << v.name << "="
          << (v.isOffset ? hex(static_cast<uint32_t>(v.number), 2) : valueText(v));
    }
    out << "\n";
  }
  out << "\nimages (" << r.images.size() << ")\n";
  for (const ImageReport& im : r.images) {
    // The first number of the size is the width in bytes, not pixels; the second is the height.
    std::snprintf(line, sizeof line,
                  "  %5u  %s  length %5u  0x%02X %-15s %3ux%-4u mask %u  plane %u", im.number,
                  hex(im.offset, 4).c_str(), im.length, im.kind, im.kindName.c_str(), im.widthBytes,
                  im.height, im.maskIndex, im.planeSize);
    out << line;
    if (!im.chunkLengths.empty()) {
      out << "  chunks";
      for (const uint32_t c : im.chunkLengths) out << " " << c;
    }
    out << "\n";
  }
  for (const std::string& w : r.warnings) out << "warning: " << w << "\n";
}

// Writes the same report as one object. Every key is present even when its list is empty, so a
// reader can rely on the shape. Each begin call needs its matching end, and key() must come
// directly before the value it names.
void printJson(const SequenceReport& r, std::ostream& out) {
  JsonWriter j(out);
  auto values = [&](const std::vector<NamedValue>& list) {
    j.beginObject();
    for (const NamedValue& v : list) {
      if (v.isText) {
        j.field(v.name, v.text);
      } else {
        j.field(v.name, v.number);
      }
    }
    j.endObject();
  };
  j.beginObject();
  j.field("file", r.path).field("kind", "sequence");
  j.field("fileSize", r.fileSize).field("unpackedSize", r.unpackedSize);
  j.field("packing", r.packing);
  j.key("packingFields");
  values(r.packingFields);
  j.key("header");
  values(r.header);
  j.key("dissolvePatterns").beginObject();
  for (const auto& [name, bytes] : r.dissolvePatterns) {
    j.key(name).beginArray();
    // Widened explicitly, so that the byte is passed as an integer and not as a character.
    for (const uint8_t b : bytes) j.value(int64_t{b});
    j.endArray();
  }
  j.endObject();
  j.key("frames").beginArray();
  for (const FrameReport& f : r.frames) {
    j.beginObject().field("number", f.number).field("offset", f.offset).field("kind", f.kind);
    j.field("kindName", f.kindName).key("fields");
    values(f.fields);
    j.endObject();
  }
  j.endArray();
  j.key("images").beginArray();
  for (const ImageReport& im : r.images) {
    j.beginObject()
        .field("number", im.number)
        .field("offset", im.offset)
        .field("length", im.length);
    j.field("kind", im.kind).field("kindName", im.kindName).field("widthBytes", im.widthBytes);
    j.field("height", im.height).field("maskIndex", im.maskIndex).field("planeSize", im.planeSize);
    j.key("chunkLengths").beginArray();
    for (const uint32_t c : im.chunkLengths) j.value(int64_t{c});
    j.endArray().endObject();
  }
  j.endArray();
  j.key("warnings").beginArray();
  for (const std::string& w : r.warnings) j.value(w);
  j.endArray();
  j.endObject();
}

}  // namespace seqtool
