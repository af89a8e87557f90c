/*
 * Runs a show in virtual time that jumps from one wait to the next without following a real clock.
 * Sleeps, charged work, retrace waits and key polls all go through advanceTo(), which moves the
 * time, delivers the scripted keys that have fallen due and ends the run by throwing QuitRequest.
 * Keys pass from the settings' list, which must be in time order, into buffer_, where readKey()
 * takes the oldest.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cstdio>

#include "host/run_end.h"
#include "platform/common/stop_signals.h"

namespace projector {

HeadlessHost::HeadlessHost(HeadlessSettings settings) : settings_(std::move(settings)) {}

void HeadlessHost::advanceTo(uint64_t micros) {
  // A signal ends the run at its next wait or charged piece of work.
  if (handlersInstalled_) {
    if (const int signal = stop_signals::takePending())
      throw QuitRequest{stop_signals::endReason(signal)};
  }
  if (settings_.interruptCheck) settings_.interruptCheck();
  // The end time caps the step, so observers get no interval past it: at 900 with an end of 1000,
  // a wait until 1500 reports 900 to 1000 and then throws.
  const uint64_t to = settings_.endMicros ? std::min(micros, *settings_.endMicros) : micros;
  if (to > now_) {
    for (const auto& observe : settings_.beforeAdvance) observe(now_, to);
    now_ = to;
  }
  if (settings_.maxTicks && biosTicksAt(now_) >= *settings_.maxTicks)
    throw QuitRequest{"virtual time limit reached"};
  if (settings_.endMicros && now_ >= *settings_.endMicros) throw QuitRequest{settings_.endReason};
  while (nextKey_ < settings_.keys.size() && settings_.keys[nextKey_].atMicros <= now_)
    buffer_.push_back(settings_.keys[nextKey_++].key);
}

void HeadlessHost::sleepUntilMicros(uint64_t deadline) {
  advanceTo(deadline);
}
void HeadlessHost::chargeWork(uint64_t micros) {
  advanceTo(now_ + micros);
}

bool HeadlessHost::keyWaiting() {
  // Moves no time, but lets a signal or a limit end a loop that only polls for keys.
  advanceTo(now_);
  return !buffer_.empty();
}

void HeadlessHost::waitForKey() {
  advanceTo(now_);
  if (!buffer_.empty()) return;
  if (nextKey_ >= settings_.keys.size())
    throw QuitRequest{"waiting for a key, and the key script has no more"};
  // Jumping to the key's time also puts it in the buffer, unless a limit ends the run first.
  advanceTo(settings_.keys[nextKey_].atMicros);
}

KeyPress HeadlessHost::readKey() {
  waitForKey();
  const KeyPress key = buffer_.front();
  buffer_.erase(buffer_.begin());
  return key;
}

void HeadlessHost::waitForRetrace() {
  advanceTo(nextRetraceAfter(now_));
}

void HeadlessHost::writeConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void HeadlessHost::installHandlers() {
  if (!settings_.catchSignals || handlersInstalled_) return;
  restoreSignals_ = stop_signals::install();
  (void)stop_signals::takePending();  // a signal from before the run is not this run's
  handlersInstalled_ = true;
}

void HeadlessHost::restoreHandlers() {
  if (!handlersInstalled_) return;
  if (restoreSignals_) stop_signals::restore();
  handlersInstalled_ = false;
}

HeadlessHost::~HeadlessHost() {
  restoreHandlers();
}

}  // namespace projector
