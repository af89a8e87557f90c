#include "interaction/message_band.h"

#include "startup/exit.h"
#include "startup/projector.h"

namespace projector {

void reportError(Projector& p, uint16_t number) {
  showMessage(p, number);
  exitProjector(p);
}
void showMessage(Projector& p, uint16_t number) {
  p.stats.message = number;
  if (!p.messageReturns) exitProjector(p);
}
void saveBand(Projector&) {}
void clearBand(Projector&) {}
void restoreBand(Projector&) {}
void writeText(Projector&, std::string_view) {}
void writeCharacter(Projector&, uint8_t) {}

}  // namespace projector
