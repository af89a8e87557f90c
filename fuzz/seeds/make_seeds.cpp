// Writes the seed corpora of the fuzz targets: sequence files with every frame kind and every
// kind of image record, each in every packing, show scripts with every record kind, image
// records for the decoders and command tails for the option scan. The seeds are made by the
// same authoring code the tests use, so they follow the formats as the library writes them.
//   make_seeds OUTDIR      (writes OUTDIR/<target>/<name>)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/script_assembler.h"
#include "authoring/script_text.h"
#include "authoring/sequence_builder.h"
#include "display/presenter.h"
#include "png/png_writer.h"
#include "sequence/image_record.h"
#include "sequence/lz_window.h"
#include "sequence/packing/expansion.h"
#include "sequence/packing/image_packer.h"
#include "sequence/packing/plain_image_fixture.h"

namespace {

using namespace projector;
using namespace projector::authoring;
using Bytes = std::vector<uint8_t>;

std::filesystem::path outDir;

void writeSeed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const auto dir = outDir / target;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

IndexedPicture stripes(uint16_t widthBytes, uint16_t height, int seed) {
  IndexedPicture picture(widthBytes, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < picture.widthPixels(); ++x)
      picture.set(x, y, static_cast<uint8_t>(((x / 3) + (y / 2) + seed) % 16));
  return picture;
}

MaskPicture ellipseMask(uint16_t widthBytes, uint16_t height) {
  MaskPicture mask(widthBytes, height);
  const double cx = mask.widthPixels() / 2.0;
  const double cy = height / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < mask.widthPixels(); ++x) {
      const double dx = (x - cx) / cx;
      const double dy = (y - cy) / cy;
      mask.set(x, y, dx * dx + dy * dy <= 1.0);
    }
  return mask;
}

// A direct picture of many rows that are mostly kept, so the row stream stays small but uses
// skips, spans and the repeat codes.
IndexedPicture sparseDirect(uint16_t height) {
  IndexedPicture picture(80, height, IndexedPicture::kKeepPixel);
  for (int y = 0; y < height; ++y)
    for (int x = 64; x < 96 + (y % 3) * 8; ++x) picture.set(x, y, static_cast<uint8_t>(y / 8 % 16));
  return picture;
}

// Every frame kind the player knows, the moving object with its companion, a zoom box (three
// clip windows in a row), the save and restore of a region, the dissolves and every sound.
Bytes everyKindSequence() {
  SequenceBuilder b;
  b.header().setTempo(0x70);
  const uint16_t mask = b.addMask(ellipseMask(3, 12));
  const uint16_t masked = b.addPlanarPicture(stripes(3, 12, 1), mask);
  const uint16_t plain = b.addPlanarPicture(stripes(2, 9, 5));
  PaletteColours colours;
  for (uint8_t i = 0; i < 16; ++i) {
    colours.egaRegisters[i] = i;
    colours.dac[i] = {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(63 - i * 4), 20};
  }
  const uint16_t palette = b.addPalette(colours);
  const uint16_t direct = b.addDirectPicture(sparseDirect(40));
  const uint16_t fullScreen = b.addDirectPicture(sparseDirect(300));

  b.addLabel("START");
  b.addClipWindow(0, 639, 0, 479);
  b.addPaletteFrame(palette, 1);
  b.addPicture(frame_kind::kPicture, direct, 0, 0, 1);
  b.addPicture(frame_kind::kPicture, fullScreen, 0, 0, 1);
  b.addPicture(frame_kind::kPicture, masked, 100, 50, 1);
  b.addPicture(frame_kind::kPicture, plain, 203, 60, 1, shiftByteFor(3));
  b.addPicture(frame_kind::kPictureOverlapping, masked, 104, 54, 1);
  b.addPicture(frame_kind::kMovingObject, masked, 120, 70, 1);
  b.addPicture(frame_kind::kCompanion, plain, 300, 80, 1);
  b.addPicture(frame_kind::kMovingObject, masked, 130, 72, 1, shiftByteFor(-2));
  b.addPicture(frame_kind::kCompanion, plain, 310, 82, 1);
  b.addPicture(frame_kind::kSaveRegion, plain, 400, 100, 1);
  b.addPicture(frame_kind::kDissolve10, masked, 400, 100, 1);
  b.addPicture(frame_kind::kDissolve8, plain, 400, 100, 0);
  b.addPicture(frame_kind::kDissolve4, masked, 400, 100, 1);
  b.addPicture(frame_kind::kRestoreRegion, plain, 400, 100, 1);
  b.addPause(2);
  b.addWait(1);
  for (uint8_t kind = 0; kind <= 6; ++kind) b.addSound(kind, 0x0800, 2, 3);
  b.addEntry({frame_kind::kNothing21, 1, 2, 3, 4, 5, 6, 7});
  b.addEntry({frame_kind::kNothing22, 0, 0, 0, 0, 0, 0, 0});
  b.addLabel("ZOOM");
  b.addClipWindow(200, 439, 150, 329);
  b.addClipWindow(0, 639, 0, 479);
  b.addClipWindow(300, 339, 230, 249);
  b.addClipWindow(16, 623, 8, 470, frame_kind::kClipWindowNoZoom);
  b.addPicture(frame_kind::kPicture, masked, 630, 250, 1);  // cropped at the right edge
  b.addPicture(0x30, plain, 20, 255, 1);                    // a kind without a name: a picture
  b.addLabel("END");
  return b.build();
}

// A short moving-object run over a direct background, as shows usually are.
Bytes movingSequence() {
  SequenceBuilder b;
  const uint16_t background = b.addDirectPicture(sparseDirect(60));
  const uint16_t mask = b.addMask(ellipseMask(2, 10));
  const uint16_t ball = b.addPlanarPicture(stripes(2, 10, 9), mask);
  b.addPicture(frame_kind::kPicture, background, 0, 0, 1);
  for (int i = 0; i < 6; ++i) {
    b.addPicture(frame_kind::kMovingObject, ball, static_cast<uint16_t>(40 + 7 * i),
                 static_cast<uint8_t>(30 + 3 * i), 1, shiftByteFor(i % 3));
    b.addPicture(frame_kind::kCompanion, ball, static_cast<uint16_t>(200 + 5 * i), 40, 1);
  }
  return b.build();
}

struct Packing {
  const char* name;
  const char* method;
  uint32_t passes;
};

constexpr Packing kPackings[] = {
    {"lzss", "lzss", 1},
    {"lzw0", "lzw0", 1},
    {"lzw1", "lzw1", 1},
    {"lzw2", "lzw2", 1},
    {"dict1", "dict", 1},
    {"dict3", "dict", 3},
    {"runs", "runs", 1},
    {"pairs", "pairs", 1},
    {"bytes", "bytes", 1},
    {"runs_bytes", "runs,bytes", 1},
    {"pairs_bytes", "pairs,bytes", 1},
};

// The plain file and each packed form of it that the packer can make.
std::vector<std::pair<std::string, Bytes>> everyPacking(const std::string& stem,
                                                        const Bytes& plain) {
  std::vector<std::pair<std::string, Bytes>> forms{{stem + "_plain", plain}};
  for (const Packing& packing : kPackings) {
    std::string why;
    auto method = packing::parsePackMethod(packing.method, why);
    if (!method) {
      std::fprintf(stderr, "make_seeds: %s: %s\n", packing.method, why.c_str());
      continue;
    }
    method->passes = packing.passes;
    const packing::PackOutcome outcome = packing::packImage(plain, *method);
    if (!outcome.ok()) {
      std::fprintf(stderr, "make_seeds: %s %s: %s\n", stem.c_str(), packing.name,
                   outcome.error.c_str());
      continue;
    }
    forms.emplace_back(stem + "_" + packing.name, outcome.bytes);
  }
  return forms;
}

void writeSequenceSeeds(const std::vector<std::pair<std::string, Bytes>>& files) {
  for (const auto& [name, bytes] : files) {
    for (const char* target : {"fuzz_play", "fuzz_seqtool_info", "fuzz_seqtool_unpack"})
      writeSeed(target, name, bytes);
    // fuzz_expand and the two-file unpack: the first byte splits the rest into two files; a
    // 0xFF split keeps nearly all of it in the first.
    Bytes one{0xFF};
    one.insert(one.end(), bytes.begin(), bytes.end());
    writeSeed("fuzz_expand", name, one);
  }
  // Two LZSS files in a row, the second relying on what the first left in the ring.
  const auto named = [&](const std::string& name) -> const Bytes& {
    for (const auto& file : files)
      if (file.first == name) return file.second;
    return files.front().second;
  };
  const Bytes& first = named("kinds_lzss");
  const Bytes& second = named("moving_lzss");
  Bytes pair{static_cast<uint8_t>(256 * (first.size() + 1) / (first.size() + second.size() + 1))};
  pair.insert(pair.end(), first.begin(), first.end());
  pair.insert(pair.end(), second.begin(), second.end());
  writeSeed("fuzz_expand", "two_files", pair);
  writeSeed("fuzz_seqtool_unpack", "two_files", pair);
}

// fuzz_decode: eight bytes of placement (image index, x, y, shift, work area), then the image
// records of a sequence from their first byte.
void writeDecodeSeeds(const std::string& stem, const Bytes& sequence) {
  Bank bank;
  std::copy(sequence.begin(), sequence.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(sequence.size()));
  SequenceHeader h(bank);
  const Bytes records(sequence.begin() + h.imageRecordsStart(), sequence.end());
  for (uint8_t index = 0; index < 5; ++index) {
    Bytes seed{index,
               static_cast<uint8_t>(17 * index),
               1,
               static_cast<uint8_t>(30 + index),
               static_cast<uint8_t>(index * 3),
               index,
               0,
               0};
    seed.insert(seed.end(), records.begin(), records.end());
    writeSeed("fuzz_decode", stem + "_record_" + std::to_string(index), seed);
  }
}

// A script that uses every command, with LET in each of its forms.
Bytes everyRecordScript() {
  using S = ScriptAssembler;
  S s;
  s.nop().keyOff().exitKeyOn().quitOff().keyOn().enable(0x3B).enable(0x4E).disable(0x3B);
  s.load("A.SEQ").range("START").play();
  s.let(1, S::number(3)).let(2, S::string("A.SEQ")).let(3, S::variable(1));
  s.let(1, S::add(1, S::number(1))).let(2, S::add(2, S::string("X")));
  s.let(4, S::subtract(1, S::variable(3)));
  s.let(29, S::number(2)).let(28, S::number(5));
  s.label("loop").preload("B.SEQ").swap().play().restore();
  s.onKey(0x4E, "keyed").onKey(0xFF, "keyed").onEvent(1, "keyed");
  s.ifVar(1, Cmp::Lt, 9, "loop").ifVars(1, Cmp::Eq, 3, "keyed");
  s.label("keyed").speed(1).speed(0).exitKeyOff().quitOn();
  s.record(0x42, {1, 2, 3});
  s.load("ZEP00.SEQ").play().goTo("tail");
  s.label("tail").chain("A.SHW").end();
  return s.bytes();
}

Bytes shortScript() {
  ScriptAssembler s;
  s.nop().load("CRED.SEQ").play().load("A.SQ").play().goTo(2).end();
  return s.bytes();
}

// fuzz_script: the script's length (its top three bits choose a command tail of the target's
// table), the script, then the file offered under every name.
void writeScriptSeeds(const Bytes& script, const std::string& name, const Bytes& file,
                      uint8_t tail = 0) {
  Bytes seed{static_cast<uint8_t>(script.size() & 0xFF),
             static_cast<uint8_t>((script.size() >> 8) | (tail << 5))};
  seed.insert(seed.end(), script.begin(), script.end());
  seed.insert(seed.end(), file.begin(), file.end());
  writeSeed("fuzz_script", name, seed);
}

void writeOptionSeeds() {
  const char* tails[] = {"",         " V=1",      " T=50 P=200 R=1", " S=1 K=1 H=1",
                         " W=2 A=1", " K=01 V=1", " T=12345 P=P",    " /T=50 -R=1 XT=7"};
  int n = 0;
  for (const char* tail : tails) {
    const std::string text(tail);
    writeSeed("fuzz_options", "tail_" + std::to_string(n++), Bytes(text.begin(), text.end()));
  }
}

void writeTextSeed(const std::string& target, const std::string& name, std::string_view text) {
  writeSeed(target, name, Bytes(text.begin(), text.end()));
}

void writeKeyScriptSeeds() {
  writeTextSeed("fuzz_key_script", "names",
                "# a comment line\n"
                "0 escape\n"
                "1500 Enter   # after it\n"
                "1500.25 ALT-F1\n"
                "\t250.125\ta\r\n"
                "250 A\n"
                "99999 0x2E/0x03\n"
                "30 keypad-plus\n");
  writeTextSeed("fuzz_key_script", "refused", "100 escape\n100\n");
  writeTextSeed("fuzz_key_script", "two_keys", "100 a b\n");
}

// fuzz_command_line: the arguments, each ended by a zero byte.
void writeCommandLineSeeds() {
  const std::vector<std::vector<std::string>> lines = {
      {"--headless", "--max-ticks", "20000", "--play", "show/ZEP00.SEQ", "T=50", "R=1"},
      {"--dir=show", "--drive", "d=/media/disk", "--drive=E=x", "--keys", "keys.txt",
       "--script=DEMO.SHW", "--stats", "s.json", "--frame-log=f.log", "--audio", "a.wav"},
      {"--scale", "3", "--no-aspect", "--fullscreen", "--smooth", "--mute", "--ega", "V=1"},
      {"--dump-screen", "d.raw", "--screenshot=s.png", "P=P", "K=0", "-x", "/y"},
      {"--help"},
      {"--version"},
      {"--scale=99"},
      {"--drive", "1=/x"},
  };
  int n = 0;
  for (const auto& args : lines) {
    std::string text;
    for (const std::string& arg : args) text += arg + '\0';
    writeTextSeed("fuzz_command_line", "line_" + std::to_string(n++), text);
  }
}

// fuzz_show_request: the number of arguments, the arguments, then the files' content.
void writeShowRequestSeeds() {
  const std::string keys = "100 escape\n250.5 a\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> requests = {
      {{"--headless", "--script", "S.SHW", "--keys", "K.TXT"}, "\x03\x00\x10"},
      {{"--keys=K.TXT", "--play", "A.SEQ"}, keys},
      {{"--play=BIG.SEQ"}, ""},
      {{"--play", "ZERO.SEQ", "--script", "PIPE"}, ""},
      {{"--script=BIG.SHW", "--keys=HUGE.TXT"}, ""},
      {{"--show-folder", "SHOW"}, ""},
      {{"--show-folder=EMPTY", "--dir", "SHOW"}, ""},
      {{"--dir=NONE", "--drive", "D=SHOW", "--drive=E=PIPE"}, ""},
      {{"SHOW"}, ""},
      {{"LINK.SHW", "--keys", "K.TXT"}, keys},
      {{"S.SHW"}, "\x03\x00\x00"},
      {{"A.SEQ", "--max-seconds=2.5"}, "SEQ"},
      {{"EMPTY"}, ""},
  };
  int n = 0;
  for (const auto& [args, content] : requests) {
    std::string text(1, static_cast<char>(args.size()));
    for (const std::string& arg : args) text += arg + '\0';
    text += content;
    writeTextSeed("fuzz_show_request", "request_" + std::to_string(n++), text);
  }
}

// fuzz_file_system: calls of one code byte each (code % 5: open, seek to the end, seek to the
// start, read, close), a name after an open as its length and characters, a handle pick after
// the others, a read's size as two bytes.
void writeFileSystemSeeds() {
  const std::vector<std::string> names = {"A.SEQ",
                                          "c:a.seq",
                                          "B.SEQ",
                                          "Mixed.shw",
                                          "NOEXT",
                                          "EMPTY.SEQ",
                                          "LINK.SEQ",
                                          "DEEP.SEQ",
                                          "D:X.SEQ",
                                          "OUT.SEQ",
                                          "ABS.SEQ",
                                          "PIPE.SEQ",
                                          "DIR.SEQ",
                                          "SUB",
                                          "E:A.SEQ",
                                          "..\\A.SEQ",
                                          "C:..\\SECRET.SEQ",
                                          "A.SEQ.",
                                          "TOOLONGNAME.SEQ",
                                          "A.SEQX",
                                          "Z.SEQ",
                                          "C:",
                                          ""};
  int n = 0;
  for (const std::string& name : names) {
    Bytes seed{0, static_cast<uint8_t>(name.size())};
    seed.insert(seed.end(), name.begin(), name.end());
    // Seek to the end, back to the start, read 300 bytes twice, close; then the same on a
    // handle that is not open.
    seed.insert(seed.end(), {1, 0, 2, 0, 3, 0, 0x2B, 0x01, 3, 0, 0x2B, 0x01, 4, 0});
    seed.insert(seed.end(), {3, 0x80, 0x05, 0x80, 0x10, 0x00, 4, 0x80, 0x05, 0x80});
    writeSeed("fuzz_file_system", "name_" + std::to_string(n++), seed);
  }
  Bytes many;
  for (int i = 0; i < 17; ++i) many.insert(many.end(), {0, 5, 'A', '.', 'S', 'E', 'Q'});
  for (int i = 0; i < 17; ++i) many.insert(many.end(), {4, static_cast<uint8_t>(i)});
  writeSeed("fuzz_file_system", "many_open", many);
}

// fuzz_roundtrip draws its images from the bytes: a few shapes of the fixture's parameters.
void writeRoundTripSeeds() {
  // fuzz_picture_roundtrip: width, height, shift, then four pixels a byte.
  for (uint8_t n = 0; n < 4; ++n) {
    Bytes seed{static_cast<uint8_t>(3 + 11 * n), static_cast<uint8_t>(9 + 20 * n),
               static_cast<uint8_t>(4 * n)};
    for (int i = 0; i < 40; ++i)
      seed.push_back(static_cast<uint8_t>(i % (5 + n) == 0 ? 0xFF : (i / 6) * 0x11));
    writeSeed("fuzz_picture_roundtrip", "picture_" + std::to_string(n), seed);
  }
  for (uint8_t n = 0; n < 10; ++n)
    writeSeed("fuzz_roundtrip", "shape_" + std::to_string(n),
              Bytes{static_cast<uint8_t>(n * 5), static_cast<uint8_t>(n * 37),
                    static_cast<uint8_t>(n * 11), 3, 1, n, n});
}

// fuzz_script_text: records (first byte even) or text (odd).
void writeScriptTextSeeds(const Bytes& records) {
  Bytes asRecords{0};
  asRecords.insert(asRecords.end(), records.begin(), records.end());
  writeSeed("fuzz_script_text", "records", asRecords);
  const std::string text = decompileScript(records);
  Bytes asText{1};
  asText.insert(asText.end(), text.begin(), text.end());
  writeSeed("fuzz_script_text", "text", asText);
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// fuzz_description: the text's length, the text, then the bytes of "P.PNG".
void writeDescriptionSeeds() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool left = x < 8;
      rgb.insert(rgb.end(), {255, static_cast<uint8_t>(left ? 255 : 0),
                             static_cast<uint8_t>(left ? 255 : y * 40)});
    }
  const auto pngPath = outDir / "picture.png";
  if (!writeRgbPng(pngPath.string(), 16, 6, rgb)) return;
  const Bytes png = readFile(pngPath);
  std::filesystem::remove(pngPath);
  const std::string texts[] = {
      "set tempo 0x90\n"
      "palette warm #000000 #ffffff #aaaaaa #555555 #ff0000 #ff8000 #ffb000 #ffff00 #b8ff00 "
      "#00ff00 #00c0b8 #0090ff #0060ff #0000ff #7400b0 #7c007c\n"
      "picture two \"P.PNG\" key=1\n"
      "colours warmth warm border=4\n"
      "clip 0 639 0 300\n"
      "show two 96 100 delay=5 shift=3\n"
      "move two 104 104\n"
      "set-palette warmth delay=10\n"
      "tone 440 550\n"
      "clicks 3\n"
      "pause 40\n"
      "label START\n"
      "zoom 10 100 10 100 to 200 400 50 300\n",
      "picture p \"P.PNG\"\nshow p 0 0\n",
  };
  int n = 0;
  for (const std::string& text : texts) {
    Bytes seed{static_cast<uint8_t>(text.size() & 0xFF), static_cast<uint8_t>(text.size() >> 8)};
    seed.insert(seed.end(), text.begin(), text.end());
    seed.insert(seed.end(), png.begin(), png.end());
    writeSeed("fuzz_description", "scene_" + std::to_string(n++), seed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUTDIR\n");
    return 2;
  }
  outDir = argv[1];
  const Bytes everyKind = everyKindSequence();
  const Bytes moving = movingSequence();
  const Bytes fixture = testing::makePlainImage({.frameCount = 20, .pictureBytes = 900});
  auto files = everyPacking("kinds", everyKind);
  const auto movingForms = everyPacking("moving", moving);
  const auto fixtureForms = everyPacking("fixture", fixture);
  files.insert(files.end(), movingForms.begin(), movingForms.end());
  files.insert(files.end(), fixtureForms.begin(), fixtureForms.end());
  writeSequenceSeeds(files);
  writeDecodeSeeds("kinds", everyKind);
  writeDecodeSeeds("moving", moving);
  writeScriptSeeds(everyRecordScript(), "every_record", everyKind);
  writeScriptSeeds(everyRecordScript(), "every_record_lzss", files[1].second);  // kinds_lzss
  writeScriptSeeds(shortScript(), "short", moving);
  writeScriptSeeds({}, "built_in", moving);
  for (uint8_t tail = 1; tail < 8; ++tail)
    writeScriptSeeds(shortScript(), "short_tail_" + std::to_string(tail), everyKind, tail);
  writeScriptTextSeeds(everyRecordScript());
  writeDescriptionSeeds();
  writeOptionSeeds();
  writeRoundTripSeeds();
  writeKeyScriptSeeds();
  writeCommandLineSeeds();
  writeFileSystemSeeds();
  writeShowRequestSeeds();
  std::printf("make_seeds: %zu sequence files in every packing\n", files.size());
  return 0;
}
