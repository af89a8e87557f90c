// The option scan and the settings report on any command tail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "startup/entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string tail(reinterpret_cast<const char*>(data), size < 127 ? size : 127);
  const projector::ProjectorOptions options = projector::scanOptions(tail);
  const std::string report = projector::settingsReport(options);
  if (options.frameTimingPercent == 0 || options.pauseTimingPercent == 0) __builtin_trap();
  (void)report;
  return 0;
}
