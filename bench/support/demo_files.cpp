/*
 * Finds the built demo show and loads its packed sequence files, expanding each one inside a bank
 * to get the plain image beside the stored bytes. Files that are empty, larger than a bank, not
 * packed or not fully expanded are left out.
 */
#include "support/demo_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sequence/bank.h"
#include "sequence/lz_window.h"

namespace bench_support {

std::string demoShowFolder() {
  if (const char* folder = std::getenv("PROJECTOR_DEMO_SHOW")) return folder;
  return PROJECTOR_BUILD_DIR "/demo/show";
}

std::vector<DemoFile> loadPackedDemoFiles(const std::string& folder) {
  using namespace projector;
  std::vector<DemoFile> files;
  std::error_code error;
  // With the error_code overload a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".SEQ") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    DemoFile file;
    file.name = entry.path().stem().string();
    file.packed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (file.packed.empty() || file.packed.size() > Bank::kSize) continue;
    // The bank is kept between files, so the extent must be set for each one before expanding.
    static Bank bank;
    std::copy(file.packed.begin(), file.packed.end(), bank.data());
    bank.setExtent(static_cast<uint32_t>(file.packed.size()));
    LzWindow window;
    const packing::ExpansionReport report = packing::expandImage(bank, window);
    if (report.form == packing::PackingForm::Plain || !report.complete()) continue;
    file.form = report.form;
    file.plain.assign(bank.data(), bank.data() + bank.extent());
    files.push_back(std::move(file));
  }
  // Directory order is unspecified; sorting makes runs comparable.
  std::sort(files.begin(), files.end(),
            [](const DemoFile& a, const DemoFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace bench_support
