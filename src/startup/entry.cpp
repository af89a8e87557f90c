#include "startup/entry.h"

#include "display/registers.h"
#include "script/interpreter.h"
#include "sequence/default_image.h"
#include "startup/exit.h"
#include "startup/projector.h"

namespace projector {

ProjectorOptions scanOptions(std::string_view) { return {}; }
std::string settingsReport(const ProjectorOptions&) { return {}; }

int runProjector(Projector& p, std::string_view tail, const ShowSetup&) {
  try {
    try {
      p.options = scanOptions(tail);
      setVideoMode(p, p.displayKind == DisplayKind::Vga ? 0x12 : 0x10);
      writeEmptySequenceState(p.header());
      runShowScript(p);
      exitProjector(p);
    } catch (const QuitRequest&) {
      exitProjector(p);
    }
  } catch (const ExitRequest& exit) {
    return exit.status;
  }
}

}  // namespace projector
