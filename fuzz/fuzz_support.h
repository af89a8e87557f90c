#pragma once
// Shared set-up of the fuzz targets: a headless Projector in the state the start-up leaves.

#include <cstddef>
#include <cstdint>
#include <span>

#include "display/registers.h"
#include "sequence/default_image.h"
#include "startup/exit.h"
#include "support/test_projector.h"

namespace projector::fuzzing {

// Headless, graphics mode set, calibrated to the fixed headless value, virtual time bounded.
inline std::unique_ptr<testing::TestProjector> makeProjector(uint64_t maxTicks = 2000) {
  HeadlessSettings settings;
  settings.maxTicks = maxTicks;
  auto t = std::make_unique<testing::TestProjector>(settings);
  Projector& p = t->p();
  setVideoMode(p, 0x12);
  p.delays = {3535, 3535, 220, 220};
  writeEmptySequenceState(p.header());
  return t;
}

// Puts bytes into the current bank as a load would (no clearing, extent = size).
inline void placeInBank(Projector& p, std::span<const uint8_t> bytes) {
  Bank& bank = p.image.current();
  const std::size_t n = bytes.size() < Bank::kSize ? bytes.size() : Bank::kSize - 1;
  for (std::size_t i = 0; i < n; ++i) bank.setByte(static_cast<uint32_t>(i), bytes[i]);
  bank.setExtent(static_cast<uint32_t>(n));
}

}  // namespace projector::fuzzing
