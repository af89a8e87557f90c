// Writes the sequence the desktop window test plays: a palette, a full-screen picture of
// colour bands, and ten timed pauses of two seconds each. Nothing else ends it early, so a
// run that ends within a few seconds of the keypad plus key was sped up by it. For measuring
// instead: with "busy", 600 pictures in ten seconds, a new page at every refresh; with
// "keywait", the same picture and then a wait for a key, which has no end of its own.
//
//   make_desktop_fixture OUT.SEQ [busy|keywait]

#include <cstdio>
#include <fstream>
#include <string>

#include "authoring/sequence_builder.h"

using namespace projector;
using namespace projector::authoring;

namespace {

std::vector<uint8_t> busySequence() {
  IndexedPicture first(10, 80), second(10, 80);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      first.set(x, y, static_cast<uint8_t>((x + y) % 16));
      second.set(x, y, static_cast<uint8_t>((x * y) % 16));
    }
  }
  SequenceBuilder b;
  const uint16_t records[] = {b.addPlanarPicture(first), b.addPlanarPicture(second)};
  constexpr uint8_t kSixteenMillis = 150;  // delay units
  for (int i = 0; i < 600; ++i)
    b.addPicture(frame_kind::kPicture, records[i % 2], static_cast<uint16_t>(16 + (i % 40) * 8),
                 static_cast<uint8_t>(20 + i % 100), kSixteenMillis);
  return b.build();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[2] : "";
  if (argc < 2 || argc > 3 || (argc == 3 && kind != "busy" && kind != "keywait")) {
    std::fprintf(stderr, "usage: make_desktop_fixture OUT.SEQ [busy|keywait]\n");
    return 2;
  }
  if (kind == "busy") {
    const std::vector<uint8_t> bytes = busySequence();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
  }
  PaletteColours colours;
  for (uint8_t c = 0; c < 16; ++c) {
    colours.egaRegisters[c] = c;
    colours.dac[c] = {static_cast<uint8_t>((c * 4) & 63), static_cast<uint8_t>((c * 23) & 63),
                      static_cast<uint8_t>((63 - c * 3) & 63)};
  }
  IndexedPicture picture(80, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.set(x, y, static_cast<uint8_t>((x / 40 + y / 60) % 16));

  SequenceBuilder b;
  const uint16_t palette = b.addPalette(colours);
  const uint16_t record = b.addDirectPicture(picture);
  b.addPaletteFrame(palette);
  b.addPicture(frame_kind::kPicture, record, 0, 0);
  if (kind == "keywait") {
    b.addWait(0);
  } else {
    constexpr uint8_t kTwoSeconds = 40;  // four steps of nine ticks
    for (int i = 0; i < 10; ++i) b.addPause(kTwoSeconds);
  }
  const std::vector<uint8_t> bytes = b.build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
