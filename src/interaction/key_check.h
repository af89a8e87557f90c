#pragma once
// The keyboard check run at fixed points (before every record, after every frame, inside
// pauses), the key queue it fills, and the hot keys.

#include "display/screen.h"
#include "host/host_services.h"
#include "interaction/interaction_state.h"
#include "interaction/key_settings.h"
#include "run/options.h"
#include "sequence/bank.h"
#include "sequence/sequence_header.h"
#include "timing/pacer.h"

namespace projector {

// What the check reaches: the options and the script's key settings that decide what a key
// does, the keyboard and the queue, the accelerator's delay values, the current sequence's
// header, the screen and file name of the overlay, and the exit path.
struct KeyCheck {
  const ProjectorOptions& options;
  const HostServices& host;
  KeyQueue& queue;
  ScriptKeySettings& settings;
  DelayValues& delays;
  SequenceImage& image;
  Screen& screen;
  const FileNameBuffer& fileName;

  SequenceHeader header() const { return SequenceHeader(image.current()); }
};

// True when the current play must end now.
bool checkKeys(KeyCheck& keys);
// The script's key settings into the header.
void mirrorKeySettings(const ScriptKeySettings& settings, SequenceHeader h);
// Keypad plus: the accelerator on, or back to the normal speed; the header's loop count with it.
void toggleAccelerator(DelayValues& delays, SequenceHeader h);
// Alt-F1: the show holds until a key; Alt-F10 shows the overlay, Shift-Tab the accelerator.
void holdMode(KeyCheck& keys);

}  // namespace projector
