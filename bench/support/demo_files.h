#pragma once
// The demo show's own sequence files, as the build made them: each packed file with the plain
// image it expands to, for benchmarks that must be read on real pictures.

#include <cstdint>
#include <string>
#include <vector>

#include "sequence/packing/expansion.h"

namespace bench_support {

struct DemoFile {
  std::string name;
  projector::packing::PackingForm form = projector::packing::PackingForm::Plain;
  std::vector<uint8_t> packed;  // the file as stored
  std::vector<uint8_t> plain;   // the image it expands to
};

// The folder of the built demo show: $PROJECTOR_DEMO_SHOW, or the build's own.
std::string demoShowFolder();
// Every packed sequence file of `folder` that expands whole, in name order; none when the
// folder is missing.
std::vector<DemoFile> loadPackedDemoFiles(const std::string& folder);

}  // namespace bench_support
