#pragma once
// The deterministic host: virtual time that advances only by the show's own waits, keys from
// a key script at given virtual times, and a display that is only looked at when asked.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "host/display_host.h"
#include "host/keyboard.h"
#include "host/machine_host.h"

namespace projector {

struct TimedKey {
  uint64_t atMicros = 0;
  KeyPress key;
};

// Parses a key script: one key a line, "TIME KEY", TIME in milliseconds (fractions allowed),
// KEY a key name or a scan/character pair such as 0x2E/0x03; '#' starts a comment.
// On a bad line, returns nothing and sets `error` to a message naming the line.
std::optional<std::vector<TimedKey>> parseKeyScript(std::string_view text, std::string& error);

struct HeadlessSettings {
  std::vector<TimedKey> keys;
  std::optional<uint64_t> maxTicks;  // end the run after this many virtual BIOS ticks
  uint8_t currentDrive = 2;          // C:
  // Interrupt and termination signals end the run through the exit path. Off for hosts that
  // live inside another program (tests), which keeps its own handlers.
  bool catchSignals = true;
  // The run ends when virtual time reaches this, as at --max-ticks (the end of an export).
  std::optional<uint64_t> endMicros;
  std::string endReason = "virtual time limit reached";
  // Called before virtual time moves on from `from` to `to` (from < to). The page and the
  // speaker stand still in between, so whatever follows the run on its clock (an export, the
  // speaker's stream) takes every instant of [from, to) from here.
  std::vector<std::function<void(uint64_t from, uint64_t to)>> beforeAdvance;
  // Called at every wait, every charged piece of work and every effect step, whether or not
  // time moves: the program's own reasons to end the run (a signal it caught, a limit of real
  // time), which end it by throwing QuitRequest.
  std::function<void()> interruptCheck;
};

class HeadlessHost : public Clock, public Keyboard, public DisplayHost, public MachineHost {
 public:
  explicit HeadlessHost(HeadlessSettings settings);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Clock
  uint64_t nowMicros() override { return now_; }
  void sleepUntilMicros(uint64_t deadline) override;
  void chargeWork(uint64_t micros) override;
  // Keyboard
  bool keyWaiting() override;
  KeyPress readKey() override;
  void waitForKey() override;
  void setNumLock(bool on) override { numLock_ = on; }
  bool numLock() const { return numLock_; }
  // DisplayHost
  void attach(const PlanarDisplay&) override {}
  void setVideoMode(uint8_t mode) override { videoMode_ = mode; }
  uint8_t currentVideoMode() override { return videoMode_; }
  DisplayCombination displayCombination() override { return {true, 8}; }
  EgaInformation egaInformation() override { return {true, 3}; }
  void waitForRetrace() override;
  void setSequenceName(std::string_view) override {}
  // MachineHost
  void writeConsole(std::string_view text) override;
  uint8_t currentDrive() override { return settings_.currentDrive; }
  uint8_t dosMajorVersion() override { return 5; }
  bool multitaskerRunning() override { return false; }
  uint16_t measureDelayBlocks() override { return 3535; }
  void installHandlers() override;
  void restoreHandlers() override;

 private:
  void advanceTo(uint64_t micros);
  HeadlessSettings settings_;
  std::size_t nextKey_ = 0;       // keys before it have arrived in the buffer or been read
  std::vector<KeyPress> buffer_;  // keys that have arrived and wait to be read
  uint64_t now_ = 0;
  bool numLock_ = false;
  uint8_t videoMode_ = 3;
  bool handlersInstalled_ = false;
  bool restoreSignals_ = false;  // this host put the signal handler in place
};

}  // namespace projector
