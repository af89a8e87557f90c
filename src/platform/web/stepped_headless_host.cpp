#include "platform/web/stepped_headless_host.h"

#include <string>

#include "platform/web/page_bridge.h"
#include "startup/exit.h"

namespace projector {

SteppedHeadlessHost::SteppedHeadlessHost(HeadlessSettings settings,
                                         std::optional<uint64_t> stopMicros)
    : inner_([&] {
        settings.catchSignals = false;
        return std::move(settings);
      }()),
      stopMicros_(stopMicros) {}

void SteppedHeadlessHost::step() {
  if (page_.overBudget()) page_.yieldToPage(true);
}

// Checked after every call that can move the virtual clock, as the headless host checks its
// tick limit: the run ends inside the wait that reached the time.
void SteppedHeadlessHost::checkStop() {
  if (stopMicros_ && inner_.nowMicros() >= *stopMicros_)
    throw QuitRequest{"virtual time limit reached"};
}

void SteppedHeadlessHost::sleepUntilMicros(uint64_t deadline) {
  step();
  inner_.sleepUntilMicros(deadline);
  checkStop();
}

void SteppedHeadlessHost::chargeWork(uint64_t micros) {
  step();
  inner_.chargeWork(micros);
  checkStop();
}

bool SteppedHeadlessHost::keyWaiting() {
  step();
  const bool waiting = inner_.keyWaiting();
  checkStop();
  return waiting;
}

KeyPress SteppedHeadlessHost::readKey() {
  step();
  const KeyPress key = inner_.readKey();
  checkStop();
  return key;
}

void SteppedHeadlessHost::waitForKey() {
  step();
  inner_.waitForKey();
  checkStop();
}

void SteppedHeadlessHost::waitForRetrace() {
  step();
  inner_.waitForRetrace();
  checkStop();
}

void SteppedHeadlessHost::attach(const PlanarDisplay& display) {
  inner_.attach(display);
  page_.attach(display);
}

void SteppedHeadlessHost::setVideoMode(uint8_t mode) {
  inner_.setVideoMode(mode);
  page_.setVideoMode(mode);
}

void SteppedHeadlessHost::setSequenceName(std::string_view name) {
  const std::string text(name);
  page_sequence(text.c_str());
}

void SteppedHeadlessHost::writeConsole(std::string_view text) {
  page_console(text.data(), static_cast<int>(text.size()));
}

}  // namespace projector
