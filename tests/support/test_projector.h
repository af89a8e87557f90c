#pragma once
// A whole Projector on the headless host, with files held in memory, for tests.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/headless/speaker_recorder.h"
#include "script/projector.h"

namespace projector::testing {

// Files by DOS name as the loader opens them ("C:ZEP00.SEQ"); names compare case-insensitively.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> opened;  // every name passed to open, in order

  FileStatus open(std::string_view name, int& handle) override;
  FileStatus seekEnd(int handle, uint32_t& size) override;
  FileStatus seekStart(int handle) override;
  FileStatus read(int handle, std::span<uint8_t> destination, uint32_t& bytesRead) override;
  FileStatus close(int handle) override;

 private:
  const std::vector<uint8_t>* open_ = nullptr;
  uint32_t position_ = 0;
};

struct TestProjector {
  explicit TestProjector(HeadlessSettings settings = {}, DisplayKind kind = DisplayKind::Vga);
  HeadlessHost host;
  SpeakerRecorder speaker;
  MemoryFileSystem files;
  std::unique_ptr<Projector> projector;
  Projector& p() { return *projector; }
};

}  // namespace projector::testing
