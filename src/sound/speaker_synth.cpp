#include "sound/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/clock.h"

namespace projector {
namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr int kKernelScaleBits = 15;  // kernel taps of one phase sum to 2^15
constexpr int kRampScaleBits = 16;
constexpr int kLeakShift = 10;          // time constant of 1,024 samples, about 21 ms at 48 kHz
constexpr double kCutoff = 0.42;        // of the sample rate: the steps carry nothing above it
constexpr int kFineSteps = 8;           // integration points inside one 1/kPhases of a sample
constexpr uint32_t kFullCount = 65536;  // the counter's divisor 0: all 16 bits round

// Windowed sinc (Blackman) over [-halfTaps, halfTaps] samples.
double windowedSinc(double u, double halfTaps) {
  const double pi = std::numbers::pi;
  const double window =
      0.42 + 0.5 * std::cos(pi * u / halfTaps) + 0.08 * std::cos(2 * pi * u / halfTaps);
  const double x = 2 * kCutoff * u;
  const double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
  return 2 * kCutoff * sinc * window;
}

uint32_t halfPeriod(bool high, uint32_t reload) {
  return high ? (reload + 1) / 2 : reload / 2;
}

}  // namespace

SpeakerSynth::SpeakerSynth(uint32_t sampleRate)
    : rate_(std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate)),
      ultrasonicReload_(static_cast<uint32_t>(2 * kTimerHz / rate_)) {
  buildKernel();
  buildRamp();
}

// The band-limited step is the integral of the windowed sinc; a step at fraction f of a sample
// adds, to each of the kTaps samples that follow, the part of that integral lying in it.
void SpeakerSynth::buildKernel() {
  const int cells = kTaps * kPhases;
  std::vector<double> cumulative(static_cast<std::size_t>(cells) + 1, 0.0);
  const double cell = 1.0 / kPhases;
  for (int k = 0; k < cells; ++k) {
    const double from = -kHalfTaps + k * cell;
    double sum = 0;
    for (int s = 0; s < kFineSteps; ++s)  // midpoint rule
      sum += windowedSinc(from + (s + 0.5) * cell / kFineSteps, kHalfTaps);
    cumulative[static_cast<std::size_t>(k) + 1] =
        cumulative[static_cast<std::size_t>(k)] + sum * cell / kFineSteps;
  }
  const double total = cumulative.back();
  const auto at = [&](int index) {
    return index <= 0 ? 0.0 : cumulative[static_cast<std::size_t>(index)] / total;
  };
  constexpr int32_t kScale = 1 << kKernelScaleBits;
  for (int phase = 0; phase < kPhases; ++phase) {
    auto& taps = kernel_[static_cast<std::size_t>(phase)];
    int32_t sum = 0;
    std::size_t largest = 0;
    for (int j = 0; j < kTaps; ++j) {
      const double part = at((j + 1) * kPhases - phase) - at(j * kPhases - phase);
      taps[static_cast<std::size_t>(j)] = static_cast<int32_t>(std::lround(part * kScale));
      sum += taps[static_cast<std::size_t>(j)];
      if (taps[static_cast<std::size_t>(j)] > taps[largest]) largest = static_cast<std::size_t>(j);
    }
    // Every step must add exactly its height, or the rounding would leave a DC residue.
    taps[largest] += kScale - sum;
  }
}

void SpeakerSynth::buildRamp() {
  const auto samples =
      static_cast<std::size_t>(std::max<uint64_t>(1, rate_ * kRestRampMicros / kMicrosPerSecond));
  ramp_.resize(samples + 1);
  for (std::size_t j = 0; j <= samples; ++j) {
    const double gain =
        0.5 *
        (1 + std::cos(std::numbers::pi * static_cast<double>(j) / static_cast<double>(samples)));
    ramp_[j] = static_cast<int32_t>(std::lround(gain * (1 << kRampScaleBits)));
  }
  ramp_.back() = 0;
}

uint64_t SpeakerSynth::tickOfMicros(uint64_t micros) const {
  return static_cast<uint64_t>(static_cast<WideUnsigned>(micros) * kTimerHz / kMicrosPerSecond);
}

uint64_t SpeakerSynth::firstTickOfSample(uint64_t sample) const {
  const WideUnsigned numerator = static_cast<WideUnsigned>(sample) * kTimerHz;
  return static_cast<uint64_t>((numerator + rate_ - 1) / rate_);
}

void SpeakerSynth::setDivisor(uint16_t divisor, uint64_t atMicros) {
  push({SpeakerEvent::Kind::Divisor, divisor, atMicros});
}
void SpeakerSynth::speakerOn(uint64_t atMicros) {
  push({SpeakerEvent::Kind::On, 0, atMicros});
}
void SpeakerSynth::speakerOff(uint64_t atMicros) {
  push({SpeakerEvent::Kind::Off, 0, atMicros});
}

void SpeakerSynth::push(const SpeakerEvent& event) {
  // An event out of order, or older than what is already synthesised, happens at once.
  const uint64_t tick = std::max({tickOfMicros(event.atMicros), lastQueuedTick_, counterTick_});
  lastQueuedTick_ = tick;
  const uint32_t reload = event.divisor == 0 ? kFullCount : event.divisor;
  events_.push_back({event.kind, reload, tick});
}

int32_t SpeakerSynth::counterLevel() const {
  // Above half the sample rate nothing of the square wave can be heard: only its mean is left.
  if (ultrasonic(reload_))
    return static_cast<int32_t>(kAmplitude * static_cast<int32_t>(reload_ & 1) /
                                static_cast<int32_t>(reload_));
  return high_ ? kAmplitude : -kAmplitude;
}

void SpeakerSynth::addStep(uint64_t tick, int32_t delta) {
  const WideUnsigned scaled = static_cast<WideUnsigned>(tick) * rate_;
  const auto sample = static_cast<uint64_t>(scaled / kTimerHz);
  const auto remainder = static_cast<uint64_t>(scaled % kTimerHz);
  const auto phase = static_cast<std::size_t>(remainder * kPhases / kTimerHz);
  const auto& taps = kernel_[phase];
  for (int j = 0; j < kTaps; ++j)
    ring_[(sample + 1 + static_cast<uint64_t>(j)) % kRingSize] +=
        static_cast<int64_t>(delta) * taps[static_cast<std::size_t>(j)];
  lastDeltaSample_ = std::max(lastDeltaSample_, sample + kTaps);
  anyDelta_ = true;
  rampScheduled_ = false;
}

void SpeakerSynth::setLevel(uint64_t tick, int32_t level) {
  if (level == level_) return;
  addStep(tick, level - level_);
  level_ = level;
}

// Places every edge before `tick`.
void SpeakerSynth::runCounterTo(uint64_t tick) {
  while (running_ && nextEdge_ < tick) {
    if (pendingReload_ == 0 && ultrasonic(reload_)) {
      // Whole periods change nothing that can be heard; jump over them.
      const uint64_t periods = (tick - 1 - nextEdge_) / reload_;
      nextEdge_ += periods * reload_;
    }
    const uint64_t edge = nextEdge_;
    high_ = !high_;
    if (pendingReload_ != 0) {
      reload_ = pendingReload_;
      pendingReload_ = 0;
    }
    nextEdge_ = edge + halfPeriod(high_, reload_);
    setLevel(edge, counterLevel());
  }
  counterTick_ = std::max(counterTick_, tick);
}

void SpeakerSynth::apply(const QueuedEvent& event) {
  const uint64_t t = event.tick;
  switch (event.kind) {
    case SpeakerEvent::Kind::On:
      if (running_) return;
      if (pendingReload_ != 0) reload_ = pendingReload_;
      pendingReload_ = 0;
      running_ = true;
      high_ = true;
      cycleStart_ = t;
      nextEdge_ = t + halfPeriod(true, reload_);
      rampScheduled_ = false;
      setLevel(t, counterLevel());
      return;
    case SpeakerEvent::Kind::Divisor:
      if (!running_) {
        reload_ = event.reload;
        pendingReload_ = 0;
      } else if (t == cycleStart_ && nextEdge_ == cycleStart_ + halfPeriod(true, reload_)) {
        // Written as the counter starts: it starts with this count.
        reload_ = event.reload;
        pendingReload_ = 0;
        nextEdge_ = t + halfPeriod(true, reload_);
        setLevel(t, counterLevel());
      } else {
        pendingReload_ = event.reload;
      }
      return;
    case SpeakerEvent::Kind::Off: {
      if (!running_) return;
      running_ = false;
      if (pendingReload_ != 0) reload_ = pendingReload_;
      pendingReload_ = 0;
      setLevel(t, 0);
      // Once the last step has passed, what the leak has left is brought to rest.
      const auto sample = static_cast<uint64_t>(static_cast<WideUnsigned>(t) * rate_ / kTimerHz);
      rampScheduled_ = true;
      rampStart_ = std::max(sample + kTaps + 1, position_);
      return;
    }
  }
}

void SpeakerSynth::advanceTo(uint64_t tick) {
  while (!events_.empty() && events_.front().tick < tick) {
    const QueuedEvent event = events_.front();
    events_.pop_front();
    runCounterTo(event.tick);
    apply(event);
  }
  runCounterTo(tick);
}

bool SpeakerSynth::silentUntilNextEvent() const {
  return !running_ && accumulator_ == 0 && !rampScheduled_ &&
         (!anyDelta_ || lastDeltaSample_ < position_);
}

bool SpeakerSynth::atRest() const {
  return events_.empty() && silentUntilNextEvent();
}

void SpeakerSynth::renderChunk(std::span<int16_t> out) {
  const uint64_t end = position_ + out.size();
  advanceTo(firstTickOfSample(end));
  constexpr int64_t kHalf = int64_t{1} << (kKernelScaleBits - 1);
  const auto rampLength = static_cast<uint64_t>(ramp_.size() - 1);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const uint64_t m = position_ + i;
    int64_t& slot = ring_[m % kRingSize];
    accumulator_ += slot;
    slot = 0;
    if (rampScheduled_ && m >= rampStart_) {
      if (m == rampStart_) rampFrom_ = accumulator_;
      const uint64_t j = m - rampStart_;
      if (j >= rampLength) {
        accumulator_ = 0;
        rampScheduled_ = false;
      } else {
        accumulator_ =
            (rampFrom_ * ramp_[static_cast<std::size_t>(j)]) / (int64_t{1} << kRampScaleBits);
      }
    } else {
      accumulator_ -= accumulator_ / (int64_t{1} << kLeakShift);
    }
    const int64_t value = (accumulator_ + kHalf) >> kKernelScaleBits;
    out[i] = static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
  }
  position_ = end;
}

void SpeakerSynth::render(std::span<int16_t> out) {
  while (!out.empty()) {
    const std::size_t n = std::min<std::size_t>(out.size(), kMaxChunk);
    const uint64_t end = position_ + n;
    if (silentUntilNextEvent() &&
        (events_.empty() || events_.front().tick >= firstTickOfSample(end))) {
      // Nothing sounds in this stretch: skip the arithmetic.
      std::fill_n(out.begin(), n, int16_t{0});
      position_ = end;
      counterTick_ = std::max(counterTick_, firstTickOfSample(end));
    } else {
      renderChunk(out.first(n));
    }
    out = out.subspan(n);
  }
}

void SpeakerSynth::skip(uint64_t samples) {
  std::array<int16_t, kMaxChunk> scratch{};
  while (samples > 0) {
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(samples, kMaxChunk));
    render(std::span<int16_t>(scratch.data(), n));
    samples -= n;
  }
}

}  // namespace projector
