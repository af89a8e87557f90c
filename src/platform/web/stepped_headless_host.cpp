/*
 * Passes each wait and key call on to the headless host after first giving the page a turn when
 * its time budget is spent. The display and its mode go to both the headless host and the page
 * link, but sequence names and console text go to the page alone.
 */
#include "platform/web/stepped_headless_host.h"

#include <string>

#include "platform/web/page_bridge.h"

namespace projector {

SteppedHeadlessHost::SteppedHeadlessHost(HeadlessSettings settings)
    : inner_([&] {
        // Changed inside the initializer, because inner_ is built from the settings before the
        // constructor body runs.
        settings.catchSignals = false;
        return std::move(settings);
      }()) {}

void SteppedHeadlessHost::step() {
  if (page_.overBudget()) page_.yieldToPage(true);
}

void SteppedHeadlessHost::sleepUntilMicros(uint64_t deadline) {
  step();
  inner_.sleepUntilMicros(deadline);
}

void SteppedHeadlessHost::chargeWork(uint64_t micros) {
  step();
  inner_.chargeWork(micros);
}

bool SteppedHeadlessHost::keyWaiting() {
  step();
  return inner_.keyWaiting();
}

KeyPress SteppedHeadlessHost::readKey() {
  step();
  return inner_.readKey();
}

void SteppedHeadlessHost::waitForKey() {
  step();
  inner_.waitForKey();
}

void SteppedHeadlessHost::waitForRetrace() {
  step();
  inner_.waitForRetrace();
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
  // A string_view need not end in a zero byte, so a copy supplies the C string.
  const std::string text(name);
  page_sequence(text.c_str());
}

void SteppedHeadlessHost::writeConsole(std::string_view text) {
  page_console(text.data(), static_cast<int>(text.size()));
}

}  // namespace projector
