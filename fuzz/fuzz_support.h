#pragma once
// Shared set-up of the fuzz targets: a headless Projector in the state the start-up leaves,
// built anew for every input, with every run bounded.

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>

#include "display/registers.h"
#include "platform/headless/headless_host.h"
#include "sequence/default_image.h"
#include "sound/speaker_recorder.h"
#include "startup/exit.h"
#include "startup/projector.h"
#include "support/test_projector.h"

namespace projector::fuzzing {

// Every frame of a play and every show-script record polls the keyboard once. The zoom box and
// the other effects take no virtual time under the accelerator, so virtual time alone does not
// bound a run of a damaged file; this budget of polls does, and it ends the run as a host that
// will deliver no more keys ends it.
class PollBudgetKeyboard : public Keyboard {
 public:
  PollBudgetKeyboard(Keyboard& inner, uint32_t polls) : inner_(inner), left_(polls) {}
  bool keyWaiting() override {
    spend();
    return inner_.keyWaiting();
  }
  KeyPress readKey() override {
    spend();
    return inner_.readKey();
  }
  void waitForKey() override {
    spend();
    inner_.waitForKey();
  }
  void setNumLock(bool on) override { inner_.setNumLock(on); }

 private:
  void spend() {
    if (left_ == 0) throw QuitRequest{};
    --left_;
  }
  Keyboard& inner_;
  uint32_t left_;
};

struct RunBounds {
  uint64_t maxTicks = 2000;   // virtual BIOS ticks
  uint32_t maxPolls = 2000;   // keyboard polls: frames plus records
};

// The host, its files and the whole run's state together.
struct Machine {
  Machine(HeadlessSettings settings, uint32_t maxPolls)
      : host(std::move(settings)),
        keyboard(host, maxPolls),
        p(HostServices{&host, &keyboard, &host, &speaker, &files, &host}, DisplayKind::Vga) {}
  HeadlessHost host;
  PollBudgetKeyboard keyboard;
  SpeakerRecorder speaker;
  testing::MemoryFileSystem files;
  Projector p;
};

// The Machine of the current input, in static storage: nothing carries over from one input to
// the next, but the half megabyte of state stays mapped, which makes a run several times
// faster under AddressSanitizer than a fresh allocation per input.
class MachineSlot {
 public:
  // `settings` gives the keys and the drive; the bounds replace its time limit.
  explicit MachineSlot(const RunBounds& bounds, HeadlessSettings settings = {}) {
    settings.maxTicks = bounds.maxTicks;
    settings.catchSignals = false;
    machine_ = new (storage()) Machine(std::move(settings), bounds.maxPolls);
  }
  ~MachineSlot() { machine_->~Machine(); }
  MachineSlot(const MachineSlot&) = delete;
  MachineSlot& operator=(const MachineSlot&) = delete;
  Machine& operator*() { return *machine_; }
  Machine* operator->() { return machine_; }
  Projector& p() { return machine_->p; }

 private:
  static void* storage() {
    alignas(Machine) static std::byte bytes[sizeof(Machine)];
    return bytes;
  }
  Machine* machine_;
};

// Headless, graphics mode set, calibrated to the fixed headless value, an empty sequence: the
// state the start-up leaves before the interpreter runs.
inline void enterStartedState(Projector& p) {
  setVideoMode(p, 0x12);
  p.delays = {3535, 3535, 220, 220};
  writeEmptySequenceState(p.header());
}

// Puts bytes into the current bank as a load would (no clearing, extent = size).
inline void placeInBank(Projector& p, std::span<const uint8_t> bytes) {
  Bank& bank = p.image.current();
  const std::size_t n = bytes.size() < Bank::kSize ? bytes.size() : Bank::kSize - 1;
  for (std::size_t i = 0; i < n; ++i) bank.setByte(static_cast<uint32_t>(i), bytes[i]);
  bank.setExtent(static_cast<uint32_t>(n));
}

}  // namespace projector::fuzzing
