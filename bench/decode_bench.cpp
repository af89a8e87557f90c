// Decoding speed in output bytes per second, with references measured in the same run: zlib's
// uncompress of the same plain bytes, and a plain byte-aligned LZSS decoder (the yardstick).
//
// First row set, `demo/NAME/...`: every packed file of the demo show as the build made it (real
// pictures, packed by the form its scene asks for): the whole expansion the player runs after
// loading it, against zlib and the yardstick on the image it expands to. After the run a table
// gives each file's speed as a multiple of both. Second row set, `BM_...`: each stage alone on
// synthetic picture-like images close to the bank size (they pack far better than drawn art),
// with memcpy as the ceiling.
//
// The demo show is read from $PROJECTOR_DEMO_SHOW, or from the build's demo/show.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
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
#include "support/demo_files.h"
#include "support/picture_image.h"

namespace {

using namespace projector;
using namespace projector::packing;

// Every synthetic row uses this count: the image is made with it, and the frame-runs encoder and
// decoder are both given it, so the three have to agree.
constexpr uint32_t kFrames = 600;
constexpr uint32_t kImageSize = 62000;

// The member order matters: the initializer of `imageStart` reads `image`, so `image` has to be
// declared first. `table()` and `area()` meet at `imageStart`, and together they cover the whole
// image except its first 0x260 bytes.
struct Content {
  std::vector<uint8_t> image = bench_support::makePictureImage(kFrames, kImageSize);
  uint32_t imageStart = SequenceHeader(bankOf(image)).imageRecordsStart();
  std::span<const uint8_t> area() const { return std::span(image).subspan(imageStart); }
  // Needs `imageStart` to be at least 0x260, since the subtraction is unsigned and would wrap to a
  // huge length below that.
  std::span<const uint8_t> table() const {
    return std::span(image).subspan(0x260, imageStart - 0x260);
  }

  // Lends the bytes a bank so that a header can be read from them. The one static bank is
  // overwritten by the next call, so the result is good only for immediate use, and `bytes` must
  // fit into a bank.
  static Bank& bankOf(const std::vector<uint8_t>& bytes) {
    static Bank bank;
    std::memcpy(bank.data(), bytes.data(), bytes.size());
    return bank;
  }
};

// Built on the first call and kept until the process ends, so spans taken from it stay valid and
// the cost of making the image is paid once.
const Content& content() {
  static const Content c;
  return c;
}

// Shared by all the rows, so a row that checks its output has to do so before another one decodes.
// It must stay defined above `stageOutput`, which keeps its data pointer, and must never be
// resized.
std::vector<uint8_t> output(Bank::kSize + 64);
const StageOutput stageOutput{output.data(), Bank::kSize};

// Called after the timed loop, when the iteration count is final. The byte total becomes the
// `bytes_per_second` counter that `RateKeeper` collects. The ratio is packed size against plain
// size: 15500 bytes for 62000 gives 25.
void finish(benchmark::State& state, size_t bytesPerIteration, size_t packedBytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
  state.counters["ratio%"] =
      100.0 * static_cast<double>(packedBytes) / static_cast<double>(bytesPerIteration);
}

void BM_Memcpy(benchmark::State& state) {
  const auto& image = content().image;
  for (auto _ : state) {
    std::memcpy(output.data(), image.data(), image.size());
    // Together with the clobber below, this makes the compiler treat the copied bytes as read;
    // without them it could drop the copy as having no effect.
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  finish(state, image.size(), image.size());
}
BENCHMARK(BM_Memcpy);

void BM_ZlibUncompress(benchmark::State& state) {
  const auto& image = content().image;
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(image.size())));
  // Goes in as the room available and comes back from `compress2` as the length of the stream,
  // which is why the loop passes this and not `packed.size()`.
  uLongf packedSize = static_cast<uLongf>(packed.size());
  compress2(packed.data(), &packedSize, image.data(), static_cast<uLong>(image.size()),
            Z_DEFAULT_COMPRESSION);
  for (auto _ : state) {
    // `uncompress` replaces the capacity with the length written, so it is set anew for each call.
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
  // Decodes once more outside the timing and compares length first, then content, so that the
  // yardstick's speed counts only if its output is right.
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

// Times two steps as one: unpacking the bytes into 16-bit codes, then decoding those codes. The
// argument is cast straight to `CodePacking`, so the registered values 0 to 2 have to match that
// enumeration.
void BM_Lzw(benchmark::State& state) {
  const auto packing = static_cast<lzw::CodePacking>(state.range(0));
  const auto area = content().area();
  auto bytes = packLzwCodes(encodeLzwCodes(area, packing), packing);
  if (packing == lzw::CodePacking::Words) bytes.pop_back();
  // Room for one code per packed byte plus the appended end codes, allocated here so that the loop
  // does not pay for it. The count that comes back must not exceed this size, because
  // `first(count)` relies on it.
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
  // Only one pass is encoded, so a single expansion with `escapes[0]` undoes it. The dictionary is
  // needed for that too and therefore counts towards the packed size below.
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
  // One expansion yields the table and the area, which is the image without its first 0x260 bytes.
  finish(state, c.image.size() - 0x260, packed.size());
}
BENCHMARK(BM_FrameRuns);

// Measures the second of two stacked stages: its input is the frame-runs stream, not the image.
// Rate and ratio therefore refer to that stream; 20000 bytes of runs packed to 15000 show as 75,
// whatever the image's size.
void BM_FramePairs(benchmark::State& state) {
  const Content& c = content();
  const auto runs = encodeFrameRuns(c.table(), kFrames, c.area());
  // Encoder and decoder need the same escape byte, and there may be none to be had; the row then
  // ends with an error before anything is timed.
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
  // The benchmark argument indexes this list, so a new entry also needs a wider `DenseRange`
  // below. Each name must be one that `parsePackMethod` accepts, as its result is used at once.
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
    // The expansion works within the bank and overwrites its input, so the packed bytes and their
    // extent are restored every round. This copy is part of the measured time.
    std::memcpy(bank.data(), packed.bytes.data(), packed.bytes.size());
    bank.setExtent(static_cast<uint32_t>(packed.bytes.size()));
    benchmark::DoNotOptimize(expandImage(bank, window).writtenEnd);
  }
  state.SetLabel(name);
  finish(state, image.size(), packed.bytes.size());
}
BENCHMARK(BM_ExpandImage)->DenseRange(0, 3);

// --- The demo show's files ---------------------------------------------------------------

std::vector<uint8_t> zlibOf(const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(plain.size())));
  uLongf size = static_cast<uLongf>(packed.size());
  // Level 9 here, whereas the synthetic zlib row uses the default level.
  compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9);
  // Cut to the real stream length, since callers take the vector's size as the packed size.
  packed.resize(size);
  return packed;
}

// Registers three rows under one prefix; `printDemoTable` rebuilds the same names to find them, so
// both places must change together. The lambdas hold `file` by reference and run much later, so
// the caller's vector must stay alive and unmoved until the benchmarks have finished.
void registerDemoFile(const bench_support::DemoFile& file) {
  const std::string prefix = "demo/" + file.name + "/";
  benchmark::RegisterBenchmark((prefix + packingFormName(file.form)).c_str(),
                               [&file](benchmark::State& state) {
                                 static Bank bank;
                                 LzWindow window;
                                 for (auto _ : state) {
                                   std::memcpy(bank.data(), file.packed.data(), file.packed.size());
                                   bank.setExtent(static_cast<uint32_t>(file.packed.size()));
                                   benchmark::DoNotOptimize(expandImage(bank, window).writtenEnd);
                                 }
                                 finish(state, file.plain.size(), file.packed.size());
                               });
  benchmark::RegisterBenchmark((prefix + "zlib").c_str(), [&file](benchmark::State& state) {
    const std::vector<uint8_t> packed = zlibOf(file.plain);
    for (auto _ : state) {
      uLongf size = static_cast<uLongf>(output.size());
      uncompress(output.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
      benchmark::DoNotOptimize(size);
    }
    finish(state, file.plain.size(), packed.size());
  });
  benchmark::RegisterBenchmark((prefix + "byte-lzss").c_str(), [&file](benchmark::State& state) {
    const auto packed = bench_support::encodeByteLzss(file.plain);
    for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeByteLzss(packed, output));
    finish(state, file.plain.size(), packed.size());
  });
}

// Shows every run as the console does and keeps each one's output rate by name: the median of
// the repetitions when there are several (--benchmark_repetitions), else the run's own.
class RateKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end()) continue;
      // This name carries no aggregate suffix, so a median lands under the same key as the
      // repetitions it sums up.
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians[name] = rate->second.value;
      } else {
        rates[name] = rate->second.value;
      }
    }
    // Done last so that a median wins over single runs, which overwrite each other. With
    // repetitions of 950, 900 and 1000, `rates` first holds 1000 and then the median, 950.
    for (const auto& [name, rate] : medians) rates[name] = rate;
  }
  std::map<std::string, double> rates;

 private:
  std::map<std::string, double> medians;
};

void printDemoTable(const std::vector<bench_support::DemoFile>& files,
                    const std::map<std::string, double>& rates) {
  std::printf("\n%-8s %-13s %6s %6s %9s %9s %7s %10s %7s\n", "file", "form", "plain", "packed",
              "MB/s", "zlib MB/s", "x zlib", "yardstick", "x yard");
  std::map<std::string, double> worst;
  for (const auto& file : files) {
    const std::string prefix = "demo/" + file.name + "/";
    const char* form = packingFormName(file.form);
    const auto own = rates.find(prefix + form);
    const auto zlib = rates.find(prefix + "zlib");
    const auto yard = rates.find(prefix + "byte-lzss");
    // A file gets a line only if all three of its rows ran, which a benchmark filter can prevent.
    if (own == rates.end() || zlib == rates.end() || yard == rates.end()) continue;
    const double timesZlib = own->second / zlib->second;
    // `emplace` leaves an existing entry alone, so the first file of a form sets the value and
    // later ones can only lower it: 3.2, then 2.5, then 4.0 ends at 2.5.
    const auto [slot, fresh] = worst.emplace(form, timesZlib);
    if (!fresh) slot->second = std::min(slot->second, timesZlib);
    std::printf(
        "%-8s %-13s %6zu %5.0f%% %9.0f %9.0f %7.2f %10.0f %7.2f\n", file.name.c_str(), form,
        file.plain.size(),
        100.0 * static_cast<double>(file.packed.size()) / static_cast<double>(file.plain.size()),
        own->second / 1e6, zlib->second / 1e6, timesZlib, yard->second / 1e6,
        own->second / yard->second);
  }
  for (const auto& [form, times] : worst)
    std::printf("worst %-13s %.2f x zlib\n", form.c_str(), times);
}

}  // namespace

// Written out instead of using `BENCHMARK_MAIN` because the demo rows are known only at run time
// and the table needs the reporter's rates. `Initialize` comes first, as it removes the library's
// own flags from the arguments; whatever is left over is refused.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::vector<bench_support::DemoFile> files =
      bench_support::loadPackedDemoFiles(bench_support::demoShowFolder());
  if (files.empty())
    std::fprintf(stderr, "no packed demo files in %s: only the synthetic rows run\n",
                 bench_support::demoShowFolder().c_str());
  for (const auto& file : files) registerDemoFile(file);
  RateKeeper reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Has to follow the run, which fills `rates`. With no demo files it prints just the heading.
  printDemoTable(files, reporter.rates);
  benchmark::Shutdown();
  return 0;
}
