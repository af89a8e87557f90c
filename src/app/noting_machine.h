#pragma once
// The host's machine services with the player's notes (every message the band shows, a load
// that loads nothing) written to standard error, one line each, beside the picture. A note
// may quote a name from a show script, so its unprintable bytes are escaped there (the band
// shows the player's text as it stands). A note is written once: a script that loops over a
// load of nothing would otherwise write the same line millions of times, and spend its real
// time doing so.

#include <iostream>
#include <set>
#include <string>

#include "host/machine_host.h"
#include "platform/common/printable_text.h"

namespace projector {

class NotingMachine : public MachineHost {
 public:
  explicit NotingMachine(MachineHost& inner) : inner_(inner) {}
  void writeConsole(std::string_view text) override { inner_.writeConsole(text); }
  uint8_t currentDrive() override { return inner_.currentDrive(); }
  uint8_t dosMajorVersion() override { return inner_.dosMajorVersion(); }
  bool multitaskerRunning() override { return inner_.multitaskerRunning(); }
  uint16_t measureDelayBlocks() override { return inner_.measureDelayBlocks(); }
  void installHandlers() override { inner_.installHandlers(); }
  void restoreHandlers() override { inner_.restoreHandlers(); }
  // Each show says its notes afresh (a show dropped on the window after this one).
  void forgetNotes() { said_.clear(); }
  void note(std::string_view text) override {
    if (said_.emplace(text).second) std::cerr << "projector: " << printableText(text) << std::endl;
    inner_.note(text);
  }

 private:
  MachineHost& inner_;
  // The notes come from the script's own records and the band's messages, so there are few.
  std::set<std::string, std::less<>> said_;
};

}  // namespace projector
