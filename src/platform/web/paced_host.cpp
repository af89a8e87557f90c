#include "platform/web/paced_host.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/web/page_bridge.h"

namespace projector {
namespace {

// The headless host's calibration value (a 386 at 25 MHz): delays are timed waits here, so
// every count gives the same pace, and this one gives the same delays as headless.
constexpr uint16_t kDelayBlocksPerTick = 3535;
constexpr uint64_t kRefreshMicros = 1000000 / 70;
constexpr uint64_t kNoLaterThanPage = ~uint64_t{0};

}  // namespace

PacedHost::PacedHost(uint32_t sampleRate)
    : synth_(sampleRate == 0 ? SpeakerSynth::kDefaultSampleRate : sampleRate),
      sound_(sampleRate != 0),
      startMs_(page_clock_ms()) {}

uint64_t PacedHost::pageMicros() const {
  const double elapsed = page_clock_ms() - startMs_;
  return elapsed <= 0 ? 0 : static_cast<uint64_t>(elapsed * 1000.0);
}

void PacedHost::makeSound(uint64_t until) {
  if (!sound_) return;
  const auto target =
      static_cast<uint64_t>(static_cast<WideUnsigned>(until) * synth_.sampleRate() / 1000000);
  std::array<int16_t, 1024> block{};
  while (synth_.samplesRendered() < target) {
    const auto n = static_cast<std::size_t>(
        std::min<uint64_t>(block.size(), target - synth_.samplesRendered()));
    synth_.render(std::span<int16_t>(block.data(), n));
    page_audio(block.data(), static_cast<int>(n));
  }
}

void PacedHost::frame(uint64_t resumeAt) {
  makeSound(std::min(resumeAt, pageMicros()));
  page_.yieldToPage(false);
}

void PacedHost::breathe() {
  if (page_.overBudget()) frame(now_);
}

void PacedHost::sleepUntilMicros(uint64_t deadline) {
  while (pageMicros() < deadline) frame(deadline);
  now_ = std::max(now_, deadline);
  breathe();
}

void PacedHost::chargeWork(uint64_t micros) {
  now_ += micros;
  // A script that loops without a wait still keeps to the page's time.
  while (pageMicros() < now_) frame(now_);
  breathe();
}

bool PacedHost::keyWaiting() {
  breathe();
  page_.takeKeys();
  return !page_.keys().empty();
}

void PacedHost::waitForKey() {
  page_.takeKeys();
  while (page_.keys().empty()) {
    frame(kNoLaterThanPage);
    page_.takeKeys();
  }
  // The show goes on at the moment the key came.
  now_ = std::max(now_, pageMicros());
}

KeyPress PacedHost::readKey() {
  waitForKey();
  const KeyPress key = page_.keys().front();
  page_.keys().pop();
  return key;
}

void PacedHost::waitForRetrace() {
  sleepUntilMicros((now_ / kRefreshMicros + 1) * kRefreshMicros);
}

void PacedHost::setSequenceName(std::string_view name) {
  const std::string text(name);
  page_sequence(text.c_str());
}

void PacedHost::writeConsole(std::string_view text) {
  page_console(text.data(), static_cast<int>(text.size()));
}

uint16_t PacedHost::measureDelayBlocks() {
  return kDelayBlocksPerTick;
}

}  // namespace projector
