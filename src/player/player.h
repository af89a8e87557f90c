#pragma once
// The frame player: plays firstFrame..lastFrame of the current bank.

#include <cstdint>

#include "display/screen.h"
#include "host/host_services.h"
#include "interaction/interaction_state.h"
#include "interaction/key_check.h"
#include "interaction/key_settings.h"
#include "run/options.h"
#include "run/run_stats.h"
#include "sequence/bank.h"
#include "sequence/sequence_header.h"
#include "timing/pacer.h"

namespace projector {

// What the player reaches: the screen it draws on, the pace of its delays and pauses, the
// sequence it plays (its header is the player's state block), the key check after every frame,
// the host (keyboard, display, speaker), the options and key settings it copies into the
// header, the file name for the window title, and the run's statistics.
struct Player {
  Screen& screen;
  Pacer& pacer;
  SequenceImage& image;
  KeyCheck& keyCheck;
  const HostServices& host;
  const ProjectorOptions& options;
  const ScriptKeySettings& keys;
  const FileNameBuffer& fileName;
  RunStats& stats;

  SequenceHeader header() const { return SequenceHeader(image.current()); }
  uint64_t now() const { return host.clock->nowMicros(); }
};

void playSequence(Player& p);
// The tempo rule for the delay byte of a picture frame.
uint8_t tempoDelay(uint8_t delay, uint8_t tempo);
void initialClipWindow(Player& p);
void parseFrameEntry(Player& p);
void playFrame(Player& p);
// Places the picture at imageX, imageY of imageWidthBytes by imageHeight on the screen and in
// the clip window: the object fields, with cropped and the crop offsets. False when nothing of
// it shows.
bool placeObject(SequenceHeader h);
// Keeps the screen under the object rectangle at the end of the ScreenBuffer (kind 0x16).
void saveRegion(Screen& screen, SequenceHeader h);

}  // namespace projector
