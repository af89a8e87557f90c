#pragma once
// The host of a visitor's show: the show's clock is the headless host's virtual clock (its time
// advances by the show's own waits, to the microsecond), held to the page's real time, so the
// show has the same times as headless and keeps the pace of a watch. A wait that lies ahead of
// the page's time gives the page its frames until the time has come; keys come when the
// visitor presses them. The speaker's samples are made up to the show's time at every frame.

#include <cstdint>
#include <memory>

#include "host/clock.h"
#include "host/display_host.h"
#include "host/keyboard.h"
#include "host/machine_host.h"
#include "platform/web/page_link.h"
#include "sound/speaker_synth.h"

namespace projector {

class PacedHost : public Clock, public Keyboard, public DisplayHost, public MachineHost {
 public:
  // `sampleRate` 0: no sound output.
  explicit PacedHost(uint32_t sampleRate);

  ToneGenerator& tone() { return synth_; }
  const PageLink& page() const { return page_; }

  // Clock
  uint64_t nowMicros() override { return now_; }
  void sleepUntilMicros(uint64_t deadline) override;
  void chargeWork(uint64_t micros) override;
  // Keyboard
  bool keyWaiting() override;
  KeyPress readKey() override;
  void waitForKey() override;
  void setNumLock(bool on) override { page_.setNumLock(on); }
  // DisplayHost
  void attach(const PlanarDisplay& display) override { page_.attach(display); }
  void setVideoMode(uint8_t mode) override { page_.setVideoMode(mode); }
  uint8_t currentVideoMode() override { return page_.videoMode(); }
  DisplayCombination displayCombination() override { return {true, 8}; }
  EgaInformation egaInformation() override { return {true, 3}; }
  void waitForRetrace() override;
  void setSequenceName(std::string_view name) override;
  // MachineHost
  void writeConsole(std::string_view text) override;
  uint8_t currentDrive() override { return 2; }
  uint8_t dosMajorVersion() override { return 5; }
  bool multitaskerRunning() override { return false; }
  uint16_t measureDelayBlocks() override;
  void installHandlers() override {}
  void restoreHandlers() override {}

 private:
  uint64_t pageMicros() const;
  // Gives the page a frame; the show will go on no earlier than `resumeAt`, so the sound up to
  // there (and up to the page's time) is complete.
  void frame(uint64_t resumeAt);
  void makeSound(uint64_t until);
  // A frame for the page when the show has kept it too long (catching up on the page's time).
  void breathe();

  PageLink page_;
  SpeakerSynth synth_;
  bool sound_;
  double startMs_;
  uint64_t now_ = 0;
};

}  // namespace projector
