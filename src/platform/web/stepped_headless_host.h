#pragma once
// The deterministic mode of the page: the native headless host itself (its virtual clock, its
// key script, its calibration, its end at a virtual time), run in steps so that the page stays
// alive. Between steps the page is shown what the show has drawn; the show's times do
// not depend on when the steps fall.

#include <cstdint>

#include "platform/headless/headless_host.h"
#include "platform/web/page_link.h"

namespace projector {

class SteppedHeadlessHost : public Clock, public Keyboard, public DisplayHost, public MachineHost {
 public:
  explicit SteppedHeadlessHost(HeadlessSettings settings);

  const PageLink& page() const { return page_; }

  // Clock
  uint64_t nowMicros() override { return inner_.nowMicros(); }
  void sleepUntilMicros(uint64_t deadline) override;
  void chargeWork(uint64_t micros) override;
  // Keyboard
  bool keyWaiting() override;
  KeyPress readKey() override;
  void waitForKey() override;
  void setNumLock(bool on) override { inner_.setNumLock(on); }
  // DisplayHost
  void attach(const PlanarDisplay& display) override;
  void setVideoMode(uint8_t mode) override;
  uint8_t currentVideoMode() override { return inner_.currentVideoMode(); }
  DisplayCombination displayCombination() override { return inner_.displayCombination(); }
  EgaInformation egaInformation() override { return inner_.egaInformation(); }
  void waitForRetrace() override;
  void setSequenceName(std::string_view name) override;
  // MachineHost
  void writeConsole(std::string_view text) override;
  uint8_t currentDrive() override { return inner_.currentDrive(); }
  uint8_t dosMajorVersion() override { return inner_.dosMajorVersion(); }
  bool multitaskerRunning() override { return inner_.multitaskerRunning(); }
  uint16_t measureDelayBlocks() override { return inner_.measureDelayBlocks(); }
  void installHandlers() override { inner_.installHandlers(); }
  void restoreHandlers() override { inner_.restoreHandlers(); }

 private:
  void step();

  HeadlessHost inner_;
  PageLink page_;
};

}  // namespace projector
