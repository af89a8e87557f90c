// Decoding speed: full-screen direct pictures painted into the page, and a shifted 64 x 64
// object with its mask decoded into the work areas.

#include <benchmark/benchmark.h>

#include <random>

#include "authoring/sequence_builder.h"
#include "display/image_decoding.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/speaker_recorder.h"
#include "script/projector.h"

namespace projector {
namespace {

// The projector is given pointers to `host` and `speaker`, so a `Bench` must stay where it was
// built. Being declared last, `projector` is destroyed first, while both still exist.
struct Bench {
  Bench() : host(HeadlessSettings{}) {
    HostServices services{&host, &host, &host, &speaker, nullptr, &host};
    projector = std::make_unique<Projector>(services, DisplayKind::Vga);
  }
  // Replaces the start of the current bank and sets its extent to match; the file must fit into
  // the bank.
  void load(const std::vector<uint8_t>& file) {
    Bank& bank = projector->image.current();
    std::copy(file.begin(), file.end(), bank.data());
    bank.setExtent(static_cast<uint32_t>(file.size()));
  }
  HeadlessHost host;
  SpeakerRecorder speaker;
  std::unique_ptr<Projector> projector;
};

// A background as shows have them: bands, a gradient of short runs and a noisy photo area.
authoring::IndexedPicture background() {
  // A fixed seed, so that each run decodes the same noise and timings can be compared.
  std::mt19937 random(3);
  authoring::IndexedPicture picture(80, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Later rules override earlier ones: bands 60 lines high, then a gradient in runs of 6
      // pixels, then noise. At x = 60, y = 200 the gradient gives (10 + 50) % 16 = 12.
      uint8_t colour = static_cast<uint8_t>(y / 60);
      if (y >= 160 && y < 320) colour = static_cast<uint8_t>((x / 6 + y / 4) % 16);
      if (x >= 320 && y >= 200 && y < 400) colour = static_cast<uint8_t>(random() % 16);
      picture.set(x, y, colour);
    }
  return picture;
}

void BM_FullScreenDirectPicture(benchmark::State& state) {
  Bench bench;
  authoring::SequenceBuilder builder;
  const uint16_t record = builder.addDirectPicture(background());
  bench.load(builder.build());
  Projector& p = *bench.projector;
  for (auto _ : state) {
    p.header().setImageIndex(record);
    readImageHeader(p.header());
    drawDirectImage(p.screen, p.header());
    // Offset 38399 is 80 * 480 - 1, the last byte of the page in that plane.
    benchmark::DoNotOptimize(p.screen.video.planeByte(3, 38399));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullScreenDirectPicture);

void BM_ShiftedObjectWithMask64(benchmark::State& state) {
  Bench bench;
  authoring::IndexedPicture picture(8, 64);
  authoring::MaskPicture mask(8, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // A disc around (32, 32) with a strict limit: on the middle line x = 61 is inside (29 * 29 =
      // 841), x = 62 is not (900).
      const bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900;
      picture.set(x, y, inside ? static_cast<uint8_t>((x + y) / 8 % 16) : 0);
      mask.set(x, y, inside);
    }
  authoring::SequenceBuilder builder;
  // The mask goes in first because the object's record is built with its number.
  const uint16_t maskRecord = builder.addMask(mask);
  const uint16_t object = builder.addPlanarPicture(picture, maskRecord);
  bench.load(builder.build());
  Projector& p = *bench.projector;
  // A view onto the bank, not a copy of its fields: what is set through `h` is what `p.header()`
  // hands to the decoders.
  SequenceHeader h = p.header();
  h.setShiftCode(0x53);
  for (auto _ : state) {
    h.setImageIndex(object);
    readImageHeader(p.header());
    h.setDecodeTarget(h.objectArea());
    decodeImagePlanes(p.screen.buffer, p.header());
    // Moves the target before the second decode, so that the mask does not land on the object just
    // written.
    h.setDecodeTarget(h.maskArea());
    decodeMaskPlanes(p.screen.buffer, p.header());
    benchmark::DoNotOptimize(p.screen.buffer.plane(3)[h.maskArea()]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShiftedObjectWithMask64);

}  // namespace
}  // namespace projector

BENCHMARK_MAIN();
