// Decoding speed of every unpacking stage on picture-like images close to the bank size, in
// output bytes per second, with references measured in the same run: memcpy (the ceiling),
// zlib's uncompress of the same content, and a plain byte-aligned LZSS decoder (the yardstick).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "sequence/bank.h"
#include "sequence/lz_window.h"
#include "sequence/packing/byte_runs_decoder.h"
#include "sequence/packing/byte_runs_encoder.h"
#include "sequence/packing/escape_choice.h"
#include "sequence/packing/expansion.h"
#include "sequence/packing/frame_runs_decoder.h"
#include "sequence/packing/frame_runs_encoder.h"
#include "sequence/packing/image_packer.h"
#include "sequence/packing/lzss_decoder.h"
#include "sequence/packing/lzss_encoder.h"
#include "sequence/packing/lzw_decoder.h"
#include "sequence/packing/lzw_encoder.h"
#include "sequence/packing/substitution_decoder.h"
#include "sequence/packing/substitution_encoder.h"
#include "sequence/sequence_header.h"
#include "support/byte_lzss.h"
#include "support/picture_image.h"

namespace {

using namespace projector;
using namespace projector::packing;

constexpr uint32_t kFrames = 600;
constexpr uint32_t kImageSize = 62000;

struct Content {
  std::vector<uint8_t> image = bench_support::makePictureImage(kFrames, kImageSize);
  uint32_t imageStart = SequenceHeader(bankOf(image)).imageRecordsStart();
  std::span<const uint8_t> area() const { return std::span(image).subspan(imageStart); }
  std::span<const uint8_t> table() const {
    return std::span(image).subspan(0x260, imageStart - 0x260);
  }

  static Bank& bankOf(const std::vector<uint8_t>& bytes) {
    static Bank bank;
    std::memcpy(bank.data(), bytes.data(), bytes.size());
    return bank;
  }
};

const Content& content() {
  static const Content c;
  return c;
}

std::vector<uint8_t> output(Bank::kSize + 64);
const StageOutput stageOutput{output.data(), Bank::kSize};

void finish(benchmark::State& state, size_t bytesPerIteration, size_t packedBytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
  state.counters["ratio%"] =
      100.0 * static_cast<double>(packedBytes) / static_cast<double>(bytesPerIteration);
}

void BM_Memcpy(benchmark::State& state) {
  const auto& image = content().image;
  for (auto _ : state) {
    std::memcpy(output.data(), image.data(), image.size());
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  finish(state, image.size(), image.size());
}
BENCHMARK(BM_Memcpy);

void BM_ZlibUncompress(benchmark::State& state) {
  const auto& image = content().image;
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(image.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  compress2(packed.data(), &packedSize, image.data(), static_cast<uLong>(image.size()),
            Z_DEFAULT_COMPRESSION);
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(output.size());
    uncompress(output.data(), &size, packed.data(), packedSize);
    benchmark::DoNotOptimize(size);
  }
  finish(state, image.size(), packedSize);
}
BENCHMARK(BM_ZlibUncompress);

void BM_ByteAlignedLzss(benchmark::State& state) {
  const auto& image = content().image;
  const auto packed = bench_support::encodeByteLzss(image);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench_support::decodeByteLzss(packed, output));
  }
  if (bench_support::decodeByteLzss(packed, output) != image.size() ||
      std::memcmp(output.data(), image.data(), image.size()) != 0) {
    state.SkipWithError("yardstick does not round-trip");
  }
  finish(state, image.size(), packed.size());
}
BENCHMARK(BM_ByteAlignedLzss);

void BM_Lzss(benchmark::State& state) {
  const auto& image = content().image;
  const auto packed = encodeLzss(image);
  LzWindow window;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decodeLzss(packed, window, output).written);
  }
  finish(state, image.size(), packed.size());
}
BENCHMARK(BM_Lzss);

void BM_Lzw(benchmark::State& state) {
  const auto packing = static_cast<lzw::CodePacking>(state.range(0));
  const auto area = content().area();
  auto bytes = packLzwCodes(encodeLzwCodes(area, packing), packing);
  if (packing == lzw::CodePacking::Words) bytes.pop_back();
  std::vector<uint16_t> codes(bytes.size() + lzw::kEndCodesAppended);
  for (auto _ : state) {
    uint32_t count = 0;
    buildLzwCodes(bytes, packing, codes, count);
    benchmark::DoNotOptimize(decodeLzwCodes(std::span(codes).first(count), stageOutput).written);
  }
  finish(state, area.size(), bytes.size());
}
BENCHMARK(BM_Lzw)->Arg(0)->Arg(1)->Arg(2)->ArgName("packing");

void BM_Substitution(benchmark::State& state) {
  const auto area = content().area();
  const auto encoding = encodeSubstitutions(area, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(expandSubstitutionPass(encoding.stream, encoding.escapes[0],
                                                    encoding.dictionary, stageOutput)
                                 .written);
  }
  finish(state, area.size(), encoding.stream.size() + encoding.dictionary.size());
}
BENCHMARK(BM_Substitution);

void BM_FrameRuns(benchmark::State& state) {
  const Content& c = content();
  const auto packed = encodeFrameRuns(c.table(), kFrames, c.area());
  for (auto _ : state) {
    benchmark::DoNotOptimize(expandFrameRuns(packed, kFrames, stageOutput).written);
  }
  finish(state, c.image.size() - 0x260, packed.size());
}
BENCHMARK(BM_FrameRuns);

void BM_FramePairs(benchmark::State& state) {
  const Content& c = content();
  const auto runs = encodeFrameRuns(c.table(), kFrames, c.area());
  const auto escape = absentByte(runs);
  if (!escape) {
    state.SkipWithError("no free pair escape");
    return;
  }
  const auto packed = encodeFramePairs(runs, *escape);
  for (auto _ : state) {
    benchmark::DoNotOptimize(expandFramePairs(packed, *escape, stageOutput).written);
  }
  finish(state, runs.size(), packed.size());
}
BENCHMARK(BM_FramePairs);

void BM_ByteRuns(benchmark::State& state) {
  const auto area = content().area();
  const uint8_t escape = leastFrequentByte(area, true);
  const auto packed = encodeByteRuns(area, escape);
  for (auto _ : state) {
    benchmark::DoNotOptimize(expandByteRuns(packed, escape, stageOutput).written);
  }
  finish(state, area.size(), packed.size());
}
BENCHMARK(BM_ByteRuns);

// The whole expansion as the player runs it after a load, for each form.
void BM_ExpandImage(benchmark::State& state) {
  static const char* const kMethods[] = {"lzss", "lzw1", "dict", "pairs,bytes"};
  const char* name = kMethods[state.range(0)];
  std::string why;
  const auto method = parsePackMethod(name, why);
  const auto& image = content().image;
  const auto packed = packImage(image, *method);
  if (!packed.ok()) {
    state.SkipWithError(packed.error.c_str());
    return;
  }
  static Bank bank;
  LzWindow window;
  for (auto _ : state) {
    std::memcpy(bank.data(), packed.bytes.data(), packed.bytes.size());
    bank.setExtent(static_cast<uint32_t>(packed.bytes.size()));
    benchmark::DoNotOptimize(expandImage(bank, window).writtenEnd);
  }
  state.SetLabel(name);
  finish(state, image.size(), packed.bytes.size());
}
BENCHMARK(BM_ExpandImage)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
