#include "dry_run.h"

#include <map>
#include <span>

#include "host/run_end.h"
#include "host/tone_generator.h"
#include "interaction/message_band.h"
#include "platform/headless/headless_host.h"
#include "script/projector.h"

namespace seqtool {
namespace {

using namespace projector;

uint64_t fnv1a(uint64_t hash, std::span<const uint8_t> bytes) {
  constexpr uint64_t kPrime = 0x100000001B3ULL;
  for (const uint8_t b : bytes) hash = (hash ^ b) * kPrime;
  return hash;
}

// Everything that decides what the show does next: when it is the same at two backward jumps,
// the show does between them what it will do again and again.
uint64_t showStateFingerprint(const Projector& p) {
  uint64_t h = 0xCBF29CE484222325ULL;
  h = fnv1a(h, p.scriptArea);
  h = fnv1a(h, p.image.current().bytes());
  h = fnv1a(h, p.image.save().bytes());
  h = fnv1a(h, p.lzWindow.ring);
  for (int n = 1; n <= ScriptVariables::kCount; ++n) h = fnv1a(h, p.variables.slot(n));
  h = fnv1a(h, p.keys.enabledKeys);
  const uint8_t flags[] = {p.keys.scriptKeysOn, p.keys.scriptExitKeyActive,
                           p.keys.scriptExitKeyQuits, p.keys.keyEventPending,
                           static_cast<uint8_t>(p.pacer.delays.speedSetting)};
  h = fnv1a(h, flags);
  h = fnv1a(h, p.fileName.bytes);
  const uint8_t records[] = {static_cast<uint8_t>(p.interpreter.currentRecord),
                             static_cast<uint8_t>(p.interpreter.currentRecord >> 8)};
  return fnv1a(h, records);
}

// The headless host with no keys at all: a wait for a key ends at once as if one came, and a
// message band, which needs a key read, ends the run. It watches the records for repetition.
class DryRunHost : public HeadlessHost {
 public:
  DryRunHost(HeadlessSettings settings, DryRunResult& result)
      : HeadlessHost(std::move(settings)), result_(result) {}
  void watch(const Projector& p) { projector_ = &p; }

  void waitForKey() override { result_.keyWaits.push_back(nowMicros()); }
  KeyPress readKey() override { throw QuitRequest{}; }
  void chargeWork(uint64_t micros) override {
    HeadlessHost::chargeWork(micros);
    if (!projector_) return;
    const uint16_t record = projector_->interpreter.currentRecord;
    // A backward jump, or a record that jumps to itself: where a show can start to go round.
    if (record <= lastRecord_) {
      const uint64_t state = showStateFingerprint(*projector_);
      const auto [seen, fresh] = seenAt_.emplace(state, nowMicros());
      if (!fresh) {
        result_.end = DryRunResult::End::Repeats;
        result_.repeatRecord = record;
        result_.repeatFromMicros = seen->second;
        throw QuitRequest{};
      }
    }
    lastRecord_ = record;
  }

 private:
  DryRunResult& result_;
  const Projector* projector_ = nullptr;
  uint16_t lastRecord_ = 0;
  std::map<uint64_t, uint64_t> seenAt_;
};

// A dry run makes no sound and keeps none.
class Silence : public ToneGenerator {
 public:
  void setDivisor(uint16_t, uint64_t) override {}
  void speakerOn(uint64_t) override {}
  void speakerOff(uint64_t) override {}
};

}  // namespace

DryRunResult dryRun(DryRunSetup setup) {
  DryRunResult result;
  HeadlessSettings settings;
  settings.catchSignals = false;
  if (setup.limitMicros) settings.endMicros = setup.limitMicros;
  DryRunHost host(std::move(settings), result);
  Silence speaker;
  const HostServices services{&host, &host, &host, &speaker, setup.files.get(), &host};
  auto p = std::make_unique<Projector>(services, setup.ega ? DisplayKind::Ega : DisplayKind::Vga);
  host.watch(*p);
  if (setup.afterFrame)
    p->stats.afterFrame = [&](uint16_t frame, uint8_t kind) { setup.afterFrame(*p, frame, kind); };
  setup.show.quietEnd = true;
  (void)runProjector(*p, "", setup.show);

  result.endMicros = p->now();
  result.plays = p->stats.plays;
  if (p->stats.message) {
    result.end = DryRunResult::End::Message;
    const auto number = static_cast<uint16_t>(*p->stats.message);
    std::string text = messageText(p->messages, p->fileName, number);
    text.erase(text.find_last_not_of(' ') + 1);  // the band pads its texts with blanks
    result.message = DryRunMessage{*p->stats.message, text, result.endMicros};
  } else if (result.end != DryRunResult::End::Repeats && setup.limitMicros &&
             result.endMicros >= setup.limitMicros) {
    result.end = DryRunResult::End::TimeLimit;
  }
  return result;
}

}  // namespace seqtool
