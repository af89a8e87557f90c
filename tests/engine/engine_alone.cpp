// The engine library linked alone, with a host of a few lines: no headless host, no file
// service on folders, no PNG, no SDL. The built-in show's first LOAD finds no file, the band
// shows the message, the key ends the run through the exit path.

#include <cstdio>
#include <span>
#include <string_view>

#include "host/clock.h"
#include "host/display_host.h"
#include "host/file_system.h"
#include "host/keyboard.h"
#include "host/machine_host.h"
#include "host/tone_generator.h"
#include "interaction/message_band.h"
#include "script/projector.h"
#include "startup/entry.h"

namespace {

using namespace projector;

// One object plays four host roles, so the clock, the keys and the display share state. Time is
// simulated: it moves only when the engine sleeps or charges work, so the run never really waits.
class BareHost : public Clock, public Keyboard, public DisplayHost, public MachineHost {
 public:
  uint64_t nowMicros() override { return now_; }
  // A deadline already past leaves the clock alone: at 500, sleeping until 300 stays at 500, so
  // time never runs backwards.
  void sleepUntilMicros(uint64_t deadline) override { now_ = deadline > now_ ? deadline : now_; }
  void chargeWork(uint64_t micros) override { now_ += micros; }

  // Polling never sees a key; Escape arrives only through readKey, and waitForKey returns at once
  // so nothing can block.
  bool keyWaiting() override { return false; }
  KeyPress readKey() override { return {0x01, 0x1B}; }  // Escape
  void waitForKey() override {}
  void setNumLock(bool on) override { numLock = on; }

  void attach(const PlanarDisplay&) override {}
  void setVideoMode(uint8_t mode) override { videoMode = mode; }
  uint8_t currentVideoMode() override { return videoMode; }
  DisplayCombination displayCombination() override { return {true, 8}; }
  EgaInformation egaInformation() override { return {true, 3}; }
  void waitForRetrace() override {}
  void setSequenceName(std::string_view) override {}

  void writeConsole(std::string_view) override {}
  uint8_t currentDrive() override { return 2; }
  uint8_t dosMajorVersion() override { return 5; }
  bool multitaskerRunning() override { return false; }
  uint16_t measureDelayBlocks() override { return 3535; }
  void installHandlers() override {}
  void restoreHandlers() override {}

  // Public because main reads both after the run to see the state the engine left behind.
  bool numLock = false;
  uint8_t videoMode = 3;

 private:
  uint64_t now_ = 0;
};

// With open failing, no handle is ever given out, so the remaining calls answer with an invalid
// handle.
class NoFiles : public FileSystem {
 public:
  FileStatus open(std::string_view, int&) override { return {dos_error::kFileNotFound, {}}; }
  FileStatus seekEnd(int, uint32_t&) override { return {dos_error::kInvalidHandle, {}}; }
  FileStatus seekStart(int) override { return {dos_error::kInvalidHandle, {}}; }
  FileStatus read(int, std::span<uint8_t>, uint32_t&) override {
    return {dos_error::kInvalidHandle, {}};
  }
  FileStatus close(int) override { return {dos_error::kInvalidHandle, {}}; }
};

class Silence : public ToneGenerator {
 public:
  void setDivisor(uint16_t, uint64_t) override {}
  void speakerOn(uint64_t) override {}
  void speakerOff(uint64_t) override {}
};

}  // namespace

int main() {
  BareHost host;
  NoFiles files;
  Silence tone;
  // The projector gets pointers to the hosts, which are declared first and so outlive it.
  Projector p({&host, &host, &host, &tone, &files, &host}, DisplayKind::Vga);
  const int status = runProjector(p, "", {});
  // A missing file is a message, not a failed run: status must still be 0, with text mode 3 and
  // Num Lock off at the end.
  const bool ok = status == 0 && p.stats.message == message::kFileNotFound && host.videoMode == 3 &&
                  !host.numLock;
  if (!ok)
    std::fprintf(stderr, "engine_alone: status %d, the run did not end as it should\n", status);
  return ok ? 0 : 1;
}
