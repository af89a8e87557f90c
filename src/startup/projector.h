#pragma once
// The whole run's state in one object. Code takes it by reference; there are no globals, so
// tests can build as many as they like.

#include <memory>

#include "display/screen.h"
#include "host/host_services.h"
#include "interaction/interaction_state.h"
#include "run/options.h"
#include "run/run_stats.h"
#include "script/script_state.h"
#include "sequence/bank.h"
#include "sequence/lz_window.h"
#include "sequence/sequence_header.h"
#include "timing/pacer.h"

namespace projector {

struct Projector {
  Projector(HostServices hostServices, DisplayKind kind);

  HostServices host;
  ProjectorOptions options;
  Pacer pacer;
  bool messageReturns = false;

  ScriptArea scriptArea{};
  InterpreterState interpreter;
  FileNameBuffer fileName;
  SequenceImage image;
  ScriptKeySettings keys;
  ScriptVariables variables;
  LzWindow lzWindow;

  Screen screen;

  MessageTable messages;
  KeyQueue keyQueue;

  RunStats stats;

  // The header of the current bank: the state block that the player and its parts share.
  SequenceHeader header() { return SequenceHeader(image.current()); }

  uint64_t now() const { return host.clock->nowMicros(); }
};

}  // namespace projector
