#pragma once
// The whole run: the state objects, each with one job, and the views of them that the parts
// of the program take. There are no globals, so tests can build as many as they like. Only
// the interpreter, the script commands and the start-up take the whole; every other function
// takes the objects (or the view) it uses.

#include "display/screen.h"
#include "host/host_services.h"
#include "interaction/file_loading.h"
#include "interaction/interaction_state.h"
#include "interaction/key_check.h"
#include "interaction/key_settings.h"
#include "interaction/message_band.h"
#include "player/player.h"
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
  // The views refer to the state objects of this one.
  Projector(const Projector&) = delete;
  Projector& operator=(const Projector&) = delete;

  // The host, the settings of the run and what it records.
  HostServices host;
  ProjectorOptions options;
  RunStats stats;

  // The pace of the show: clock, delay values, accelerator, the deadline of delays.
  Pacer pacer;
  // The screen: planar display, buffer, palette shadows, display kind, band, text output.
  Screen screen;
  // The sequence image (its current bank's header is the player's state block), the unpacker's
  // ring, and the name of the file loaded last.
  SequenceImage image;
  LzWindow lzWindow;
  FileNameBuffer fileName;
  // The show script: its area, the interpreter's place in it, its variables.
  ScriptArea scriptArea{};
  InterpreterState interpreter;
  ScriptVariables variables;
  // Keys: the pending queue and how the script lets keys act on the show.
  KeyQueue keyQueue;
  ScriptKeySettings keys;
  // Messages: the numbered texts, and whether a message may return to its caller.
  MessageTable messages;
  bool messageReturns = false;

  MessageBand band{screen, messages, messageReturns, fileName, host, stats};
  KeyCheck keyCheck{options, host, keyQueue, keys, pacer.delays, image, screen, fileName};
  Loader loader{host, fileName, image, lzWindow, scriptArea, band};
  Player player{screen, pacer, image, keyCheck, host, options, keys, fileName, stats};

  // The header of the current bank: the state block that the player and its parts share.
  SequenceHeader header() { return SequenceHeader(image.current()); }

  uint64_t now() const { return host.clock->nowMicros(); }
};

}  // namespace projector
