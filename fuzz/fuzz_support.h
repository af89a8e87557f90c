#pragma once
// Shared set-up of the fuzz targets: a headless Projector in the state the start-up leaves,
// built anew for every input, with every run bounded and watched for progress.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <span>
#include <utility>

#include "display/registers.h"
#include "display/zoom_box_geometry.h"
#include "host/run_end.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/speaker_recorder.h"
#include "script/opcodes.h"
#include "script/projector.h"
#include "sequence/default_image.h"
#include "sequence/frame_entry.h"
#include "support/test_projector.h"

namespace projector::fuzzing {

struct RunBounds {
  // Virtual BIOS ticks: the run ends at the first poll or frame after them, as at --max-ticks
  // but never inside an effect, so that the display is at rest when it ends.
  uint64_t maxTicks = 2000;
  uint32_t maxFrames = 256;   // frames played: the run ends at the frame that spends them
  uint32_t maxRecords = 800;  // show-script records: the run ends at the record that spends them
  // Zoom-box steps: the run ends at the frame that spends them (a zoom box draws up to a third
  // of a million pixels, and a file can hold thousands of them).
  uint32_t maxEffectSteps = 8 * kZoomSteps;
};

// Watches a run for progress, and stops it as a finding (a trap, after one line on standard
// error) when it stops making any. Virtual time cannot tell: under the accelerator a play of
// pictures takes none. Order can: without a frame that rewrites them, the frame counter, the last
// frame and the frame table stay as they were, so a play goes forward through first..last and
// through its table; a show script goes forward one record at a time but after GOTO, IF, ONKEY
// and CHAIN; a frame takes a zoom box or two, never a stream of them; and no wait or poll is
// repeated without end at one instant.
//
// Work that is endless by the file's own wish ends normally once its frames or records are
// spent, as a host that will deliver no more keys ends a run: a script that jumps back, or a
// play whose own frames rewrote its counter (a frame table that overlaps the header, into which
// the zoom box writes its clip window back), which starts again as it always did.
class ProgressCheck {
 public:
  explicit ProgressCheck(const RunBounds& bounds) : bounds_(bounds) {}

  void watch(Projector& p) {
    p_ = &p;
    p.stats.afterFrame = [this](uint16_t frame, uint8_t) { frameDone(frame); };
    p.stats.beforeRecord = [this](uint16_t record, uint8_t code) { recordStarts(record, code); };
  }

  // A keyboard poll or a wait on the clock, at virtual time `now`.
  void poll(uint64_t now) {
    endAfterTimeLimit(now);
    if (now != instant_) {
      instant_ = now;
      pollsAtInstant_ = 0;
    }
    if (++pollsAtInstant_ > kMostPollsAtOneInstant) finding("polls the host without end");
  }

  // Before each play: the header as the play finds it.
  void playStarts() {
    const SequenceHeader h = p_->header();
    const uint16_t first = h.firstFrame() == 0 ? 1 : h.firstFrame();
    lastAtStart_ = h.lastFrame();
    play_ = {first, std::max(first, lastAtStart_), h.frameTableOffset(), h.frameTableLast(), 0,
             false};
  }

  void effectStep() {
    ++allEffectSteps_;
    if (++effectSteps_ > kMostEffectStepsInFrame) finding("an effect that does not end");
  }

 private:
  // A pause under the accelerator polls once a step, and its step count is a 16-bit word.
  static constexpr uint32_t kMostPollsAtOneInstant = 1u << 17;
  // A frame's zoom box, one more for its companion and one for a restored region's entry.
  static constexpr uint32_t kMostEffectStepsInFrame = 3 * kZoomSteps;

  [[noreturn]] static void finding(const char* what) {
    std::fprintf(stderr, "progress check: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
  }

  struct PlayView {
    uint16_t firstFrame = 0;
    uint16_t lastFrame = 0;
    uint16_t tableOffset = 0;
    uint16_t tableLast = 0;
    uint16_t previousFrame = 0;
    bool rewritten = false;
  };

  void endAfterTimeLimit(uint64_t now) const {
    if (biosTicksAt(now) >= bounds_.maxTicks) throw QuitRequest{};
  }

  void frameDone(uint16_t frame) {
    endAfterTimeLimit(p_->now());
    effectSteps_ = 0;
    pollsAtInstant_ = 0;
    const SequenceHeader h = p_->header();
    if (!play_.rewritten) {
      if (frame < play_.firstFrame || frame > play_.lastFrame || frame <= play_.previousFrame)
        finding("a play left its frame range or went back");
      // The table as the play found it: until a frame rewrote them, its fields stayed so.
      const uint32_t entryEnd = play_.tableOffset + kFrameEntryBytes * uint32_t{frame};
      if (entryEnd - 1 > play_.tableLast) finding("a play left its frame table");
      play_.previousFrame = frame;
      const uint16_t counter = h.currentFrame();
      play_.rewritten =
          (counter != frame && counter != frame + 1) || h.lastFrame() != lastAtStart_ ||
          h.frameTableOffset() != play_.tableOffset || h.frameTableLast() != play_.tableLast;
    }
    if (++frames_ >= bounds_.maxFrames || allEffectSteps_ >= bounds_.maxEffectSteps)
      throw QuitRequest{};
  }

  void recordStarts(uint16_t record, uint8_t code) {
    pollsAtInstant_ = 0;
    if (code == opcode::kPlay) playStarts();
    if (records_ != 0 && record != previousRecord_ + 1 && !previousMayJump_)
      finding("a show script left its order without a jump");
    previousRecord_ = record;
    previousMayJump_ = code == opcode::kGoto || code == opcode::kIf || code == opcode::kOnKey ||
                       code == opcode::kChain;
    if (++records_ >= bounds_.maxRecords) throw QuitRequest{};
  }

  RunBounds bounds_;
  Projector* p_ = nullptr;
  uint64_t instant_ = 0;
  uint32_t pollsAtInstant_ = 0;
  uint32_t effectSteps_ = 0;  // in the current frame
  uint32_t allEffectSteps_ = 0;
  uint32_t frames_ = 0;
  PlayView play_;
  uint16_t lastAtStart_ = 0;
  uint32_t records_ = 0;
  uint16_t previousRecord_ = 0;
  bool previousMayJump_ = false;
};

class WatchedClock : public Clock {
 public:
  WatchedClock(Clock& inner, ProgressCheck& check) : inner_(inner), check_(check) {}
  uint64_t nowMicros() override { return inner_.nowMicros(); }
  void sleepUntilMicros(uint64_t deadline) override {
    check_.poll(inner_.nowMicros());
    inner_.sleepUntilMicros(deadline);
  }
  void chargeWork(uint64_t micros) override {
    check_.poll(inner_.nowMicros());
    inner_.chargeWork(micros);
  }

 private:
  Clock& inner_;
  ProgressCheck& check_;
};

class WatchedKeyboard : public Keyboard {
 public:
  WatchedKeyboard(Keyboard& inner, Clock& clock, ProgressCheck& check)
      : inner_(inner), clock_(clock), check_(check) {}
  bool keyWaiting() override {
    check_.poll(clock_.nowMicros());
    return inner_.keyWaiting();
  }
  KeyPress readKey() override {
    check_.poll(clock_.nowMicros());
    return inner_.readKey();
  }
  void waitForKey() override {
    check_.poll(clock_.nowMicros());
    inner_.waitForKey();
  }
  void setNumLock(bool on) override { inner_.setNumLock(on); }

 private:
  Keyboard& inner_;
  Clock& clock_;
  ProgressCheck& check_;
};

class WatchedDisplay : public DisplayHost {
 public:
  WatchedDisplay(DisplayHost& inner, ProgressCheck& check) : inner_(inner), check_(check) {}
  void attach(const PlanarDisplay& display) override { inner_.attach(display); }
  void setVideoMode(uint8_t mode) override { inner_.setVideoMode(mode); }
  uint8_t currentVideoMode() override { return inner_.currentVideoMode(); }
  DisplayCombination displayCombination() override { return inner_.displayCombination(); }
  EgaInformation egaInformation() override { return inner_.egaInformation(); }
  void waitForRetrace() override { inner_.waitForRetrace(); }
  void paceEffectStep() override {
    check_.effectStep();
    inner_.paceEffectStep();
  }
  void setSequenceName(std::string_view name) override { inner_.setSequenceName(name); }

 private:
  DisplayHost& inner_;
  ProgressCheck& check_;
};

// The host, its files and the whole run's state together.
struct Machine {
  Machine(HeadlessSettings settings, const RunBounds& bounds, DisplayKind kind)
      : host(std::move(settings)),
        check(bounds),
        clock(host, check),
        keyboard(host, host, check),
        display(host, check),
        p(HostServices{&clock, &keyboard, &display, &speaker, &files, &host}, kind) {
    check.watch(p);
  }
  HeadlessHost host;
  ProgressCheck check;
  WatchedClock clock;
  WatchedKeyboard keyboard;
  WatchedDisplay display;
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
    settings.maxTicks.reset();  // the progress check ends the run at its bounds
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
