#include "script/interpreter.h"

#include "startup/projector.h"

namespace projector {

void runShowScript(Projector&) {}
std::optional<uint16_t> findRecord(const Projector&, uint16_t) { return std::nullopt; }

}  // namespace projector
