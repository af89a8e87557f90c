#pragma once
// The host's machine services with the player's notes (every message the band shows, a load
// that loads nothing) written to standard error, one line each, beside the picture.

#include <iostream>

#include "host/machine_host.h"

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
  void note(std::string_view text) override {
    std::cerr << "projector: " << text << std::endl;
    inner_.note(text);
  }

 private:
  MachineHost& inner_;
};

}  // namespace projector
