#include "platform/headless/headless_host.h"

#include <cstdio>

#include "startup/exit.h"

namespace projector {

std::optional<std::vector<TimedKey>> parseKeyScript(std::string_view, std::string&) {
  return std::vector<TimedKey>{};
}

HeadlessHost::HeadlessHost(HeadlessSettings settings) : settings_(std::move(settings)) {}

void HeadlessHost::advanceTo(uint64_t micros) {
  if (micros > now_) now_ = micros;
  if (settings_.maxTicks && biosTicksAt(now_) >= *settings_.maxTicks)
    throw QuitRequest{"virtual time limit reached"};
  while (nextKey_ < settings_.keys.size() && settings_.keys[nextKey_].atMicros <= now_)
    buffer_.push_back(settings_.keys[nextKey_++].key);
}

void HeadlessHost::sleepUntilMicros(uint64_t deadline) { advanceTo(deadline); }
void HeadlessHost::chargeWork(uint64_t micros) { advanceTo(now_ + micros); }

bool HeadlessHost::keyWaiting() {
  advanceTo(now_);
  return !buffer_.empty();
}

void HeadlessHost::waitForKey() {
  advanceTo(now_);
  if (!buffer_.empty()) return;
  if (nextKey_ >= settings_.keys.size()) throw QuitRequest{"waiting for a key, and the key script has no more"};
  advanceTo(settings_.keys[nextKey_].atMicros);
}

KeyPress HeadlessHost::readKey() {
  waitForKey();
  const KeyPress key = buffer_.front();
  buffer_.erase(buffer_.begin());
  return key;
}

void HeadlessHost::waitForRetrace() {
  // A 70 Hz refresh: the next retrace starts at the next multiple of 1/70 s.
  constexpr uint64_t kRefreshMicros = 1000000 / 70;
  advanceTo((now_ / kRefreshMicros + 1) * kRefreshMicros);
}

void HeadlessHost::writeConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void HeadlessHost::installHandlers() {}
void HeadlessHost::restoreHandlers() {}

}  // namespace projector
