/*
 * Reads a text description line by line and builds the bytes of a sequence from it. Each line is
 * split into words and options by tokenize, then DescriptionBuilder::statement picks a handler by
 * the first word; the handler checks its arguments and adds records or frames to one
 * SequenceBuilder. Names must be defined before they are used, because palettes and pictures are
 * looked up while their line is handled. An error of the description is thrown as Failure from
 * wherever it is found and becomes a DescriptionError with the line number at the outermost
 * function, so the first one ends the build.
 */
#include "authoring/description.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "authoring/colour_mapping.h"
#include "authoring/sequence_builder.h"
#include "authoring/text_lines.h"
#include "authoring/text_numbers.h"
#include "display/palette.h"
#include "display/planar_display.h"
#include "display/presenter.h"
#include "display/screen_buffer.h"
#include "host/clock.h"
#include "png/png_picture.h"
#include "sound/speaker.h"

namespace projector::authoring {
namespace {

// A type of its own, so that the catch at the end turns only errors of the description into a
// DescriptionError; other exceptions pass through.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets functions with a result end in a call to it, and callers may use what
// they checked directly after it.
[[noreturn]] void fail(const std::string& message) {
  throw Failure(message);
}

uint8_t to8(uint8_t v6) {
  return static_cast<uint8_t>((v6 << 2) | (v6 >> 4));
}
uint8_t to6(uint8_t v8) {
  return static_cast<uint8_t>((v8 * 63 + 127) / 255);
}

// The EGA colour nearest to a DAC colour: each component in four levels, two bits each.
uint8_t egaValueOf(const DacColour& c) {
  const auto bits = [](uint8_t v, int high, int low) {
    // Levels change at 11, 32 and 53. The higher bit of a level goes to bits 2, 1, 0 for red,
    // green, blue and the lower one to bits 5, 4, 3. DAC (42, 21, 0) gives levels 2, 1, 0, so 4
    // from red and 16 from green: 20.
    const int level = (v + 10) / 21;  // 0..3
    return static_cast<uint8_t>(((level >> 1) & 1) << high | (level & 1) << low);
  };
  return static_cast<uint8_t>(bits(c.r, 2, 5) | bits(c.g, 1, 4) | bits(c.b, 0, 3));
}

// Holds the same 16 colours twice: `colours` is what goes into a palette record, `rgb` is what
// pixels of 8 bits a component are compared with.
struct Palette {
  PaletteColours colours;
  Colours16 rgb{};
  std::set<std::string> chosenFor;  // the pictures 'palette NAME auto' chose the colours for
};

// `rgb` keeps the colours as they were given, while the DAC values are rounded to 6 bits. The EGA
// registers come from the rounded values, because egaValueOf expects components from 0 to 63.
Palette paletteOfColours(const Colours16& rgb) {
  Palette p;
  p.rgb = rgb;
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    p.colours.dac[i] = {to6(rgb[i].r), to6(rgb[i].g), to6(rgb[i].b)};
    p.colours.egaRegisters[i] = egaValueOf(p.colours.dac[i]);
  }
  return p;
}

// The table holds three bytes a colour, already in 6 bits, so they are widened for `rgb` only. The
// registers are taken from the EGA start palette rather than computed from the colours.
Palette builtInVgaPalette() {
  Palette p;
  for (std::size_t i = 0; i < p.colours.dac.size(); ++i) {
    const DacColour c{kVgaStartPalette[3 * i], kVgaStartPalette[3 * i + 1],
                      kVgaStartPalette[3 * i + 2]};
    p.colours.dac[i] = c;
    p.colours.egaRegisters[i] = kEgaStartPalette[palette_record::kRegisters + i];
    p.rgb[i] = {to8(c.r), to8(c.g), to8(c.b)};
  }
  return p;
}

// The EGA start palette: its registers as they are, its colours as the EGA shows them, and DAC
// colours that look the same on VGA.
Palette builtInEgaPalette() {
  Palette p;
  for (std::size_t i = 0; i < p.colours.dac.size(); ++i) {
    const uint8_t value = kEgaStartPalette[palette_record::kRegisters + i];
    const Rgb c = egaColour(value);
    p.rgb[i] = {c.r, c.g, c.b};
    p.colours.dac[i] = {to6(c.r), to6(c.g), to6(c.b)};
    p.colours.egaRegisters[i] = value;
  }
  return p;
}

// What a name in `images_` stands for. `record` is the number the builder gave; `palette` marks a
// palette record, which picture frames refuse and set-palette demands. Both sorts share one set of
// names.
struct Image {
  uint16_t record = 0;
  bool direct = false;
  bool palette = false;
};

// One statement, split into words; "quoted words" keep their blanks; key=value options apart.
struct Statement {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
};

// The line `show cat 8 20 delay=5` gives four words and the option delay with value 5. Of an
// option written twice, the later value stays.
Statement tokenize(std::string_view line) {
  Statement s;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A comment starts with '#' followed by a blank (or ending the line), or as the first word:
    // "#RRGGBB" elsewhere is a colour.
    if (i >= line.size()) break;
    if (line[i] == '#' && (s.words.empty() || i + 1 >= line.size() ||
                           std::isspace(static_cast<unsigned char>(line[i + 1]))))
      break;
    std::string word;
    // A quote counts only where a word begins. The text between the quotes is always a word, never
    // an option, so a file name with '=' in it can be given this way.
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) fail("a quoted name has no closing quote");
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
      s.words.push_back(word);
      continue;
    }
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
      word.push_back(line[i++]);
    const auto eq = word.find('=');
    // A word that begins with '=' has no key and stays a word.
    if (eq != std::string::npos && eq > 0) {
      s.options[word.substr(0, eq)] = word.substr(eq + 1);
    } else {
      s.words.push_back(word);
    }
  }
  return s;
}

// The sign is taken off here and put back at the end, so numberOfText gets the digits alone.
// `what` names the value in the message.
long parseInteger(const std::string& text, const std::string& what) {
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  const std::optional<long> value = numberOfText(t);
  if (!value) fail(what + " must be a number, not '" + text + "'");
  return negative ? -*value : *value;
}

// Both ends belong to the range. Callers narrow the result to 8 or 16 bits without another test,
// so their limits must fit the type they cast to.
long inRange(const std::string& text, const std::string& what, long low, long high) {
  const long v = parseInteger(text, what);
  if (v < low || v > high)
    fail(what + " must be from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
         text);
  return v;
}

class DescriptionBuilder {
 public:
  explicit DescriptionBuilder(std::filesystem::path baseDir) : baseDir_(std::move(baseDir)) {
    palettes_["vga"] = builtInVgaPalette();
    palettes_["ega"] = builtInEgaPalette();
  }

  void statement(Statement& s) {
    if (s.words.empty()) return;
    const std::string verb = s.words[0];
    // Handlers read the statement through these two pointers, which are good only while `s` lives,
    // that is, during this call.
    options_ = &s.options;
    words_ = &s.words;
    if (verb == "set")
      setting();
    else if (verb == "indices")
      readByIndices();
    else if (verb == "palette")
      definePalette();
    else if (verb == "picture")
      picture();
    else if (verb == "direct")
      direct();
    else if (verb == "colours" || verb == "colors")
      colours();
    else if (verb == "show")
      pictureFrame(frame_kind::kPicture);
    else if (verb == "overlay")
      pictureFrame(frame_kind::kPictureOverlapping);
    else if (verb == "move")
      pictureFrame(frame_kind::kMovingObject);
    else if (verb == "with")
      pictureFrame(frame_kind::kCompanion);
    else if (verb == "save-region")
      pictureFrame(frame_kind::kSaveRegion);
    else if (verb == "restore-region")
      pictureFrame(frame_kind::kRestoreRegion);
    else if (verb == "dissolve")
      dissolveFrame();
    else if (verb == "effect")
      effectFrame();
    else if (verb == "clip")
      clipFrame(frame_kind::kClipWindow);
    else if (verb == "clip-fixed")
      clipFrame(frame_kind::kClipWindowNoZoom);
    else if (verb == "zoom")
      zoomFrames();
    else if (verb == "pause")
      delayFrame(true);
    else if (verb == "wait")
      delayFrame(false);
    else if (verb == "set-palette")
      paletteFrame();
    else if (verb == "tone")
      toneFrame();
    else if (verb == "clicks")
      clicksFrame();
    else if (verb == "silence")
      soundFrame(sound_kind::kSilence, 0, 0);
    else if (verb == "label")
      labelFrame();
    else if (verb == "nothing")
      nothingFrame();
    else if (verb == "entry")
      rawEntry();
    else
      fail("unknown statement '" + verb + "'");
    // Handlers mark the options they know by asking for them, so what is left unmarked is foreign
    // to the verb. This must come after the handler; the frame it added does no harm, since a
    // failure ends the whole build. Clearing the marks keeps them from excusing an option on a
    // later line.
    for (const auto& [key, value] : s.options)
      if (!used_.count(key)) fail("'" + verb + "' takes no option '" + key + "'");
    used_.clear();
  }

  std::vector<uint8_t> finish() {
    if (builder_.frameCount() == 0) fail("the description has no frames");
    try {
      auto bytes = builder_.build();
      return bytes;
    } catch (const std::length_error&) {
      fail("the sequence does not fit in a 64 KB bank; use fewer or smaller pictures");
    }
  }

 private:
  // Index 0 is the verb, so arguments start at 1. `what` completes the message "'verb' needs ...".
  const std::string& word(std::size_t i, const std::string& what) {
    if (i >= words_->size()) fail("'" + (*words_)[0] + "' needs " + what);
    return (*words_)[i];
  }
  // `count` includes the verb: a statement with two arguments passes 3.
  void noMoreWords(std::size_t count) {
    if (words_->size() > count)
      fail("'" + (*words_)[0] + "' has too many words: '" + (*words_)[count] + "'");
  }
  // The key is marked even when the option is absent, which does no harm; statement() needs only
  // to know that the verb accepts it.
  std::optional<std::string> option(const std::string& key) {
    used_.insert({key, true});
    const auto it = options_->find(key);
    if (it == options_->end()) return std::nullopt;
    return it->second;
  }
  // The fallback is not checked against the range. Callers use that to pass -1 for "not given"
  // where valid values start at 0.
  long numberOption(const std::string& key, long fallback, long low, long high) {
    const auto v = option(key);
    return v ? inRange(*v, key, low, high) : fallback;
  }
  const Palette& paletteNamed(const std::string& name) {
    const auto it = palettes_.find(name);
    if (it == palettes_.end())
      fail("no palette named '" + name + "' (define it with 'palette' first)");
    return it->second;
  }
  const Image& imageNamed(const std::string& name) {
    const auto it = images_.find(name);
    if (it == images_.end()) fail("no picture named '" + name + "'");
    return it->second;
  }
  void defineImage(const std::string& name, Image image) {
    if (images_.count(name)) fail("a picture named '" + name + "' exists already");
    images_[name] = image;
  }
  // File names are relative to the base folder; an absolute one replaces it, as the path operator
  // does.
  ColourPicture readColours(const std::string& file) {
    std::string error;
    auto picture = readPng((baseDir_ / file).string(), error);
    if (!picture) fail(error);
    return *std::move(picture);
  }
  // A picture in the colour indices of the sequence: by its own indices when the description
  // says 'indices' and the file is indexed, else its colours mapped to the palette.
  PngPicture readPicture(const std::string& file, const std::string& paletteName, bool dither) {
    // The palette is looked up before the file is read, so an unknown name is an error even when
    // the picture is then taken by its indices.
    const Palette& palette = paletteNamed(paletteName);
    const ColourPicture colours = readColours(file);
    if (byIndices_ && colours.indices) {
      std::string error;
      auto picture = pictureByIndices(colours, file, error);
      if (!picture) fail(error);
      return *std::move(picture);
    }
    MappingSummary summary;
    PngPicture picture = mapToPalette(colours, palette.rgb, dither, &summary);
    // With dithering there is no note, because replaced colours are then mixed rather than lost.
    if (!dither && summary.notInPalette > 0) {
      // Advice the author has not taken already: colours chosen for the picture that are
      // still too few leave only dithering.
      const std::string advice =
          palette.chosenFor.count(file)
              ? "16 colours cannot hold them all: 'dither' mixes the chosen ones"
              : "'palette NAME auto " + file + "' chooses colours for it, 'dither' smooths " +
                    "gradients";
      notes_.push_back(file + ": " + std::to_string(summary.notInPalette) + " of its " +
                       std::to_string(summary.colours) + " colours are not in palette '" +
                       paletteName + "' and became the nearest ones (" + advice + ")");
    }
    return picture;
  }

  // From here on, indexed pictures are read by their colour indices, as pictures drawn for the
  // sequence's palette mean them.
  void readByIndices() {
    noMoreWords(1);
    // Nothing switches this off again. Pictures read by earlier lines keep their mapping, so the
    // place of the statement matters.
    byIndices_ = true;
  }

  void setting() {
    const std::string& name = word(1, "a setting name");
    SequenceHeader h = builder_.header();
    if (name == "dissolve10" || name == "dissolve8" || name == "dissolve4") {
      const std::size_t count = name == "dissolve10" ? 10 : name == "dissolve8" ? 8 : 4;
      // 'set', the table's name and the patterns: 12 words for dissolve10.
      noMoreWords(2 + count);
      std::span<uint8_t> table = name == "dissolve10"  ? std::span<uint8_t>(h.dissolvePatterns10())
                                 : name == "dissolve8" ? std::span<uint8_t>(h.dissolvePatterns8())
                                                       : std::span<uint8_t>(h.dissolvePatterns4());
      for (std::size_t k = 0; k < count; ++k) {
        const std::string& pattern =
            word(2 + k, std::to_string(count) + " patterns of 8 hex digits");
        if (pattern.size() != 8)
          fail("a dissolve pattern is 8 hex digits (4 rows), not '" + pattern + "'");
        // Two digits make one row byte, read as hex by putting 0x in front. Pattern k fills bytes
        // 4k to 4k + 3, so 80402010 as the second pattern puts 0x80, 0x40, 0x20 and 0x10 in bytes
        // 4 to 7.
        for (std::size_t row = 0; row < 4; ++row)
          table[4 * k + row] =
              static_cast<uint8_t>(parseInteger("0x" + pattern.substr(2 * row, 2), "a pattern"));
      }
      return;
    }
    if (name == "screen") {
      noMoreWords(3);
      const std::string& kind = word(2, "vga or ega");
      if (kind != "vga" && kind != "ega") fail("set screen takes vga or ega, not '" + kind + "'");
      const auto rows =
          static_cast<uint16_t>(visibleRows(kind == "vga" ? DisplayKind::Vga : DisplayKind::Ega));
      // Three header fields follow from one row count and must agree: 350 rows would give 349, 350
      // and 351.
      h.setScreenBottom(static_cast<uint16_t>(rows - 1));
      h.setScreenHeight(rows);
      h.setScreenHeightPlus1(static_cast<uint16_t>(rows + 1));
      return;
    }
    noMoreWords(3);
    const std::string& value = word(2, "a value");
    if (name == "tempo")
      h.setTempo(static_cast<uint8_t>(inRange(value, "tempo", 0, 255)));
    else if (name == "user-byte")
      h.setUserByte(static_cast<uint8_t>(inRange(value, "user-byte", 0, 255)));
    else if (name == "offset-x")
      h.setOffsetX(static_cast<int16_t>(inRange(value, "offset-x", -640, 640)));
    else if (name == "offset-y")
      h.setOffsetY(static_cast<int16_t>(inRange(value, "offset-y", -480, 480)));
    else if (name == "first")
      h.setFirstFrame(static_cast<uint16_t>(inRange(value, "first", 0, 65535)));
    else if (name == "last")
      h.setLastFrame(static_cast<uint16_t>(inRange(value, "last", 0, 65535)));
    else if (name == "present-disabled")
      h.setPresentDisabled(static_cast<uint8_t>(inRange(value, "present-disabled", 0, 1)));
    else
      fail("unknown setting '" + name + "'");
  }

  // palette NAME COLOUR x 16, each #RRGGBB (8 bits a component), or
  // palette NAME auto FILE.png ...: 16 colours chosen for those pictures, and its palette record
  void definePalette() {
    const std::string& name = word(1, "a name");
    if (palettes_.count(name)) fail("a palette named '" + name + "' exists already");
    if (word(2, "16 colours written #RRGGBB, or 'auto' and PNG files") == "auto") {
      // Called only for its check that at least one file is named.
      word(3, "the PNG files to choose the colours for");
      std::vector<ColourPicture> pictures;
      for (std::size_t i = 3; i < words_->size(); ++i)
        pictures.push_back(readColours((*words_)[i]));
      // Addresses are taken once all pictures are in the vector, because a growing vector moves
      // its elements.
      std::vector<const ColourPicture*> all;
      for (const ColourPicture& picture : pictures) all.push_back(&picture);
      palettes_[name] = paletteOfColours(chooseColours(all));
      // The names are kept as written, since readPicture looks up the file by the same text to
      // choose its advice.
      palettes_[name].chosenFor.insert(words_->begin() + 3, words_->end());
      // The automatic form also makes a palette record under the same name, so set-palette can use
      // it at once. The form with 16 colours only defines a palette for mapping, and 'colours'
      // makes its record.
      defineImage(name, {builder_.addPalette(palettes_[name].colours), false, true});
      return;
    }
    noMoreWords(18);
    Colours16 rgb{};
    for (int i = 0; i < 16; ++i) {
      const std::string& c = word(static_cast<std::size_t>(2 + i), "16 colours written #RRGGBB");
      if (c.size() != 7 || c[0] != '#') fail("a colour is written #RRGGBB, not '" + c + "'");
      const auto component = [&](int at) {
        return static_cast<uint8_t>(
            parseInteger("0x" + c.substr(static_cast<std::size_t>(at), 2), "a colour"));
      };
      // Offsets 1, 3 and 5 skip the '#': #FF8000 gives 255, 128 and 0.
      rgb[i] = {component(1), component(3), component(5)};
    }
    palettes_[name] = paletteOfColours(rgb);
  }

  // The words after a picture's file: each of `allowed` at most once, in any order.
  std::map<std::string, bool> flags(std::size_t from, std::initializer_list<const char*> allowed) {
    std::map<std::string, bool> seen;
    // Each allowed word gets an entry beforehand, so callers can read it with at() whether it was
    // written or not.
    for (const char* a : allowed) seen[a] = false;
    for (std::size_t i = from; i < words_->size(); ++i) {
      const std::string& w = (*words_)[i];
      if (!seen.count(w)) {
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "'" : " or '") + a + "'";
        fail("'" + (*words_)[0] + "' takes " + list + " after its file, not '" + w + "'");
      }
      seen[w] = true;
    }
    return seen;
  }

  // picture NAME FILE [mask] [key=C] [palette=P]
  void picture() {
    const std::string& name = word(1, "a name");
    const std::string& file = word(2, "a PNG file");
    const auto words = flags(3, {"mask", "dither"});
    bool withMask = words.at("mask");
    const long key = numberOption("key", -1, 0, 15);
    // Naming a key colour asks for a mask, as the key pixels could not be told from the others
    // without one.
    if (key >= 0) withMask = true;
    const PngPicture png = readPicture(file, option("palette").value_or("vga"), words.at("dither"));
    if (png.height > 255)
      fail(file + " has " + std::to_string(png.height) +
           " rows; a picture has at most 255 (use 'direct' for full screens)");
    // Rounded up to whole bytes of 8 pixels: 13 pixels take 2 bytes. The 3 columns left over keep
    // their starting values, colour 0 and outside the mask.
    const auto widthBytes = static_cast<uint16_t>((png.width + 7) / 8);
    if (static_cast<long>(widthBytes) * png.height > ScreenBuffer::kPlaneBytes)
      fail(file + " is larger than the picture buffer holds (38,400 bytes of 8 pixels a plane): " +
           "make it smaller, or use 'direct' for large pictures");
    IndexedPicture pixels(widthBytes, static_cast<uint16_t>(png.height), 0);
    MaskPicture mask(widthBytes, static_cast<uint16_t>(png.height), false);
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) {
        const uint8_t c = png.at(x, y);
        // Transparent pixels and key pixels are treated alike: colour 0 and not in the mask. When
        // no mask is stored, they simply remain colour 0.
        const bool clear = c == PngPicture::kTransparentPixel || (key >= 0 && c == key);
        pixels.set(x, y, clear ? 0 : c);
        mask.set(x, y, !clear);
      }
    // The mask goes in first because the picture needs its record number; 0 is passed when there
    // is none.
    const uint16_t maskRecord = withMask ? builder_.addMask(mask) : 0;
    defineImage(name, {builder_.addPlanarPicture(pixels, maskRecord), false, false});
  }

  // direct NAME FILE [keep=C] [palette=P]
  void direct() {
    const std::string& name = word(1, "a name");
    const std::string& file = word(2, "a PNG file");
    const auto words = flags(3, {"dither"});
    const long keep = numberOption("keep", -1, 0, 15);
    const PngPicture png = readPicture(file, option("palette").value_or("vga"), words.at("dither"));
    const auto widthBytes = static_cast<uint16_t>((png.width + 7) / 8);
    if (widthBytes > kBytesPerRow)
      fail(file + " is wider than the screen (640 pixels): scale or crop it to 640 at most");
    // Starting from kKeepPixel leaves the columns that pad the last byte untouched by the picture,
    // just like its clear pixels.
    IndexedPicture pixels(widthBytes, static_cast<uint16_t>(png.height),
                          IndexedPicture::kKeepPixel);
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) {
        const uint8_t c = png.at(x, y);
        pixels.set(
            x, y,
            (c == PngPicture::kTransparentPixel || c == keep) ? IndexedPicture::kKeepPixel : c);
      }
    defineImage(name, {builder_.addDirectPicture(pixels), true, false});
  }

  // colours NAME PALETTE [border=C]
  void colours() {
    const std::string& name = word(1, "a name");
    const std::string& paletteName = word(2, "a palette name");
    noMoreWords(3);
    // Works on a copy, so the border goes into this record alone and one palette can serve several
    // records.
    PaletteColours c = paletteNamed(paletteName).colours;
    c.border = static_cast<uint8_t>(numberOption("border", 0, 0, 63));
    defineImage(name, {builder_.addPalette(c), false, true});
  }

  uint8_t delayOption() { return static_cast<uint8_t>(numberOption("delay", 0, 0, 255)); }

  uint16_t pictureRecord(std::size_t at) {
    const Image& image = imageNamed(word(at, "a picture name"));
    if (image.palette) fail("'" + (*words_)[at] + "' is a palette, not a picture");
    return image.record;
  }

  // `firstWord` is where the picture's name stands: 1 for most verbs, 2 for 'effect', whose first
  // argument is the kind. x and y follow it.
  void pictureFrameOfKind(uint8_t kind, std::size_t firstWord) {
    const uint16_t record = pictureRecord(firstWord);
    const auto x = static_cast<uint16_t>(inRange(word(firstWord + 1, "x and y"), "x", 0, 639));
    const auto y = static_cast<uint8_t>(inRange(word(firstWord + 2, "x and y"), "y", 0, 255));
    noMoreWords(firstWord + 3);
    // An x between byte columns is the column to its left plus a right shift of the rows,
    // which is how the player places pictures at any pixel; an explicit shift keeps x as given.
    const bool shiftGiven = options_->count("shift") != 0;
    long shift = numberOption("shift", 0, -7, 7);
    uint16_t column = x;
    if (!shiftGiven) {
      shift = x % 8;
      column = static_cast<uint16_t>(x - shift);
    }
    builder_.addPicture(kind, record, column, y, delayOption(),
                        shiftByteFor(static_cast<int>(shift)));
  }
  void pictureFrame(uint8_t kind) { pictureFrameOfKind(kind, 1); }

  // dissolve NAME X Y steps=10|8|4 [delay=D]
  void dissolveFrame() {
    // The range lets values such as 6 through; those find no kind below, and the test for 0
    // rejects them.
    const long steps = numberOption("steps", 10, 4, 10);
    const uint8_t kind = steps == 10  ? frame_kind::kDissolve10
                         : steps == 8 ? frame_kind::kDissolve8
                         : steps == 4 ? frame_kind::kDissolve4
                                      : 0;
    if (kind == 0) fail("a dissolve has 10, 8 or 4 steps");
    pictureFrame(kind);
  }

  // effect KIND NAME X Y: any other picture-layout kind (the effect step without an effect)
  void effectFrame() {
    const auto kind = static_cast<uint8_t>(inRange(word(1, "a kind"), "kind", 0, 255));
    pictureFrameOfKind(kind, 2);
  }

  struct Rect {
    uint16_t left, right, top, bottom;
  };
  Rect rectAt(std::size_t at) {
    Rect r{};
    r.left =
        static_cast<uint16_t>(inRange(word(at, "left, right, top and bottom"), "left", 0, 639));
    r.right = static_cast<uint16_t>(
        inRange(word(at + 1, "left, right, top and bottom"), "right", 0, 639));
    r.top =
        static_cast<uint16_t>(inRange(word(at + 2, "left, right, top and bottom"), "top", 0, 511));
    r.bottom = static_cast<uint16_t>(
        inRange(word(at + 3, "left, right, top and bottom"), "bottom", 0, 511));
    // Right and bottom belong to the rectangle, so equal edges are allowed and mean one column or
    // one row.
    if (r.right < r.left || r.bottom < r.top)
      fail("a rectangle's right and bottom must not lie before its left and top");
    return r;
  }

  void clipFrame(uint8_t kind) {
    const Rect r = rectAt(1);
    noMoreWords(5);
    builder_.addClipWindow(r.left, r.right, r.top, r.bottom, kind);
  }

  // zoom L R T B to L R T B: three clip-window entries; the player rewrites the third with the
  // clip window in force before the effect and restores it from there.
  void zoomFrames() {
    const Rect from = rectAt(1);
    if (word(5, "'to' and a second rectangle") != "to")
      fail("zoom is written: zoom L R T B to L R T B");
    const Rect to = rectAt(6);
    noMoreWords(10);
    // The three entries must follow each other in this order: start, target, then the one that is
    // overwritten. The last begins as the whole VGA screen.
    builder_.addClipWindow(from.left, from.right, from.top, from.bottom);
    builder_.addClipWindow(to.left, to.right, to.top, to.bottom);
    builder_.addClipWindow(0, kScreenWidth - 1, 0,
                           static_cast<uint16_t>(visibleRows(DisplayKind::Vga) - 1));
  }

  void delayFrame(bool pause) {
    const auto d = static_cast<uint8_t>(inRange(word(1, "a delay (0..255)"), "delay", 0, 255));
    noMoreWords(2);
    if (pause)
      builder_.addPause(d);
    else
      builder_.addWait(d);
  }

  void paletteFrame() {
    // Looks among the records, not among the palettes, so a palette given as 16 colours needs a
    // 'colours' statement first.
    const Image& image = imageNamed(word(1, "a palette name"));
    if (!image.palette)
      fail("'" + (*words_)[1] + "' is not a palette record (make one with 'colours')");
    noMoreWords(2);
    builder_.addPaletteFrame(image.record, delayOption());
  }

  void soundFrame(uint8_t kind, uint16_t arg1, uint16_t arg2) {
    builder_.addSound(kind, arg1, arg2, 0);
  }

  // tone HZ MS: the divisor of the pitch and the length value whose tick count is nearest.
  void toneFrame() {
    // The PC timer runs at about 1.193 MHz, so 19 Hz gives a divisor near 62800, which fits 16
    // bits; 18 Hz would not.
    const long hz = inRange(word(1, "a pitch in Hz and a length in ms"), "pitch", 19, 20000);
    const long ms = inRange(word(2, "a length in ms"), "length", 1, 14000);
    noMoreWords(3);
    const auto divisor =
        static_cast<uint16_t>(std::lround(static_cast<double>(kTimerHz) / static_cast<double>(hz)));
    const double tickMs = 1000.0 * kTimerTicksPerBiosTick / static_cast<double>(kTimerHz);
    // A tick lasts about 55 ms. Short tones are raised to one tick, as rounding could otherwise
    // give none.
    const long ticks = std::clamp(std::lround(static_cast<double>(ms) / tickMs), 1L, 255L);
    // ticks = length * 10 div 18, so the smallest length giving that count:
    const auto length = static_cast<uint16_t>((ticks * 18 + 9) / 10);
    soundFrame(sound_kind::kTone, divisor, length);
  }

  void clicksFrame() {
    const auto pattern =
        static_cast<uint8_t>(inRange(word(1, "a click pattern 2..5"), "click pattern",
                                     sound_kind::kClicksABAB, sound_kind::kClickB));
    noMoreWords(2);
    soundFrame(pattern, 0, 0);
  }

  void labelFrame() {
    const std::string& text = word(1, "a label of up to 7 characters");
    if (text.size() > 7) fail("a label has at most 7 characters: '" + text + "'");
    noMoreWords(2);
    builder_.addLabel(text);
  }

  void nothingFrame() {
    noMoreWords(1);
    // The remaining bytes stay zero; only the kind in the first byte is set.
    FrameEntry entry{};
    entry[0] = frame_kind::kNothing21;
    builder_.addEntry(entry);
  }

  // The bytes go to the builder as written, with only their range checked; what they mean together
  // is up to the author of the description.
  void rawEntry() {
    noMoreWords(9);
    FrameEntry entry{};
    for (std::size_t i = 0; i < kFrameEntryBytes; ++i)
      entry[i] = static_cast<uint8_t>(inRange(word(1 + i, "8 bytes"), "a byte", 0, 255));
    builder_.addEntry(entry);
  }

  std::filesystem::path baseDir_;
  SequenceBuilder builder_;
  std::map<std::string, Palette> palettes_;
  std::map<std::string, Image> images_;
  const std::map<std::string, std::string>* options_ = nullptr;
  const std::vector<std::string>* words_ = nullptr;
  // Used as a set of keys; the value is always true.
  std::map<std::string, bool> used_;
  bool byIndices_ = false;

 public:
  // Advice that does not stop the build, taken out by the function below once the bytes are made.
  std::vector<std::string> notes_;
};

}  // namespace

std::variant<std::vector<uint8_t>, DescriptionError> buildSequenceFromDescription(
    std::string_view text, const std::filesystem::path& baseDir, std::vector<std::string>* notes) {
  DescriptionBuilder builder(baseDir);
  int lineNumber = 0;
  try {
    forEachLine(text, [&](int number, std::string_view line) {
      // Stored before the line is handled, so that when something throws, the catch below knows
      // which line it was.
      lineNumber = number;
      Statement s = tokenize(line);
      builder.statement(s);
    });
    lineNumber = 0;
    auto bytes = builder.finish();
    // Filled in only on success; after an error the caller's list is as it was.
    if (notes) *notes = std::move(builder.notes_);
    return bytes;
  } catch (const Failure& failure) {
    return DescriptionError{lineNumber, failure.what()};
  }
}

}  // namespace projector::authoring
