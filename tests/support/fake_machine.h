#pragma once
// A headless host whose machine and adapter answers a test chooses, with standard output
// captured, and a whole Projector on it.

#include <memory>
#include <string>
#include <vector>

#include "sequence/default_image.h"
#include "support/test_projector.h"

namespace projector::testing {

class FakeMachine : public HeadlessHost {
 public:
  explicit FakeMachine(HeadlessSettings settings = {}) : HeadlessHost(withoutSignals(settings)) {}

  DisplayCombination combination{true, 8};
  EgaInformation ega{true, 3};
  uint8_t drive = 2;
  uint8_t dosMajor = 5;
  bool multitasker = false;
  std::vector<uint16_t> measurements;  // handed out in turn; the last one repeats
  std::size_t measured = 0;
  std::string console;

  DisplayCombination displayCombination() override { return combination; }
  EgaInformation egaInformation() override { return ega; }
  uint8_t currentDrive() override { return drive; }
  uint8_t dosMajorVersion() override { return dosMajor; }
  bool multitaskerRunning() override { return multitasker; }
  uint16_t measureDelayBlocks() override {
    if (measurements.empty()) return HeadlessHost::measureDelayBlocks();
    const uint16_t value = measurements[std::min(measured, measurements.size() - 1)];
    ++measured;
    return value;
  }
  void writeConsole(std::string_view text) override { console += text; }

 private:
  static HeadlessSettings withoutSignals(HeadlessSettings settings) {
    settings.catchSignals = false;
    return settings;
  }
};

// A plain sequence file with no frames and no pictures: it loads and plays nothing.
inline std::vector<uint8_t> emptySequenceFile() {
  Bank bank;
  writeDefaultImage(bank);
  SequenceHeader header(bank);
  writeEmptySequenceState(header);
  return {bank.data(), bank.data() + header.dataLast() + 1};
}

struct FakeRun {
  explicit FakeRun(DisplayKind kind = DisplayKind::Vga, HeadlessSettings settings = {})
      : host(std::move(settings)) {
    HostServices services{&host, &host, &host, &speaker, &files, &host};
    projector = std::make_unique<Projector>(services, kind);
  }
  FakeMachine host;
  SpeakerRecorder speaker;
  MemoryFileSystem files;
  std::unique_ptr<Projector> projector;
  Projector& p() { return *projector; }
};

}  // namespace projector::testing
