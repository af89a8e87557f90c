// The expansion of any loaded bytes, and of two files in a row through one LZSS ring: the input
// is split at its first byte's share of the length.
#include "fuzz_support.h"
#include "sequence/packing/expansion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector;
  if (size == 0) return 0;
  fuzzing::MachineSlot machine({});
  Projector& p = machine.p();
  fuzzing::enterStartedState(p);
  const std::size_t split = 1 + (size - 1) * data[0] / 256;
  const std::span<const uint8_t> first(data + 1, split - 1);
  const std::span<const uint8_t> second(data + split, size - split);
  for (const auto part : {first, second}) {
    fuzzing::placeInBank(p, part);
    // What loading a sequence does, with the report kept to check it.
    const packing::ExpansionReport report = packing::expandImage(p.image.current(), p.lzWindow);
    if (p.image.current().extent() > Bank::kSize || report.writtenEnd > Bank::kSize)
      __builtin_trap();
  }
  return 0;
}
