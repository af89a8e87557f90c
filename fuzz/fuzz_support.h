#pragma once
// Shared set-up of the fuzz targets: a headless Projector in the state the start-up leaves,
// built anew for every input, with every run bounded.

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>

#include "display/registers.h"
#include "host/run_end.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/speaker_recorder.h"
#include "script/projector.h"
#include "sequence/default_image.h"
#include "support/test_projector.h"

namespace projector::fuzzing {

struct RunBounds {
  uint64_t maxTicks = 2000;       // virtual BIOS ticks
  uint32_t maxPolls = 2000;       // keyboard polls, clock waits and records
  uint32_t maxEffectSteps = 160;  // zoom-box steps, 16 a zoom box
};

// Every frame of a play and every show-script record polls the keyboard once, and without the
// accelerator every frame also waits on the clock. The effects take no virtual time under the
// accelerator (and a zoom box inverts up to a third of a million pixels, and a file can hold
// thousands of them), so virtual time alone does not bound a run of a damaged file. This
// budget does: once the polls (keyboard polls, clock waits, records) or the effect steps are
// spent, the next poll ends the run as a host that will deliver no more keys ends it. Ending it
// at a poll, not inside an effect, leaves the display at rest. Without the keyboard (K=0) and
// with the accelerator on nothing polls in a play, so a run that goes on past twice the effect
// steps ends inside the effect.
class WorkBudget {
 public:
  explicit WorkBudget(const RunBounds& bounds)
      : polls_(bounds.maxPolls),
        effectSteps_(2 * bounds.maxEffectSteps),
        softEffectSteps_(bounds.maxEffectSteps) {}
  void poll() {
    if (polls_ == 0 || effectSteps_ <= softEffectSteps_) throw QuitRequest{};
    --polls_;
  }
  void effectStep() {
    if (effectSteps_ == 0) throw QuitRequest{};
    --effectSteps_;
  }

 private:
  uint32_t polls_;
  uint32_t effectSteps_;
  uint32_t softEffectSteps_;
};

class BudgetClock : public Clock {
 public:
  BudgetClock(Clock& inner, WorkBudget& budget) : inner_(inner), budget_(budget) {}
  uint64_t nowMicros() override { return inner_.nowMicros(); }
  void sleepUntilMicros(uint64_t deadline) override {
    budget_.poll();
    inner_.sleepUntilMicros(deadline);
  }
  void chargeWork(uint64_t micros) override {
    budget_.poll();
    inner_.chargeWork(micros);
  }

 private:
  Clock& inner_;
  WorkBudget& budget_;
};

class BudgetKeyboard : public Keyboard {
 public:
  BudgetKeyboard(Keyboard& inner, WorkBudget& budget) : inner_(inner), budget_(budget) {}
  bool keyWaiting() override {
    budget_.poll();
    return inner_.keyWaiting();
  }
  KeyPress readKey() override {
    budget_.poll();
    return inner_.readKey();
  }
  void waitForKey() override {
    budget_.poll();
    inner_.waitForKey();
  }
  void setNumLock(bool on) override { inner_.setNumLock(on); }

 private:
  Keyboard& inner_;
  WorkBudget& budget_;
};

class BudgetDisplay : public DisplayHost {
 public:
  BudgetDisplay(DisplayHost& inner, WorkBudget& budget) : inner_(inner), budget_(budget) {}
  void attach(const PlanarDisplay& display) override { inner_.attach(display); }
  void setVideoMode(uint8_t mode) override { inner_.setVideoMode(mode); }
  uint8_t currentVideoMode() override { return inner_.currentVideoMode(); }
  DisplayCombination displayCombination() override { return inner_.displayCombination(); }
  EgaInformation egaInformation() override { return inner_.egaInformation(); }
  void waitForRetrace() override { inner_.waitForRetrace(); }
  void paceEffectStep() override {
    budget_.effectStep();
    inner_.paceEffectStep();
  }
  void setSequenceName(std::string_view name) override { inner_.setSequenceName(name); }

 private:
  DisplayHost& inner_;
  WorkBudget& budget_;
};

// The host, its files and the whole run's state together.
struct Machine {
  Machine(HeadlessSettings settings, const RunBounds& bounds, DisplayKind kind)
      : host(std::move(settings)),
        budget(bounds),
        clock(host, budget),
        keyboard(host, budget),
        display(host, budget),
        p(HostServices{&clock, &keyboard, &display, &speaker, &files, &host}, kind) {}
  HeadlessHost host;
  WorkBudget budget;
  BudgetClock clock;
  BudgetKeyboard keyboard;
  BudgetDisplay display;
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
  explicit MachineSlot(const RunBounds& bounds, HeadlessSettings settings = {},
                       DisplayKind kind = DisplayKind::Vga) {
    settings.maxTicks = bounds.maxTicks;
    settings.catchSignals = false;
    machine_ = new (storage()) Machine(std::move(settings), bounds, kind);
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
  setVideoMode(p.screen.video, *p.host.display, p.screen.kind == DisplayKind::Vga ? 0x12 : 0x10);
  p.pacer.delays = {3535, 3535, 220, 220};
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
