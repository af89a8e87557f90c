/*
 * Plays the sound that the current frame's header names, either one tone with the header's two
 * arguments or a fixed row of noise bursts. Bursts are timed by the host's clock, and the gaps
 * between them by the player's pacer.
 */
#include "player/frame_sound.h"

#include <initializer_list>

#include "player/player.h"
#include "sound/speaker.h"
#include "timing/pacer.h"

namespace projector {
namespace {

struct BurstShape {
  uint16_t lowestHz;
  uint16_t highestHz;
  uint16_t steps;
};
constexpr BurstShape kBurstA{5500, 7000, 70};
constexpr BurstShape kBurstB{5000, 7000, 20};
constexpr uint16_t kGapTicks = 2;

// Click bursts one after another, a short gap between them.
void clicks(Player& p, std::initializer_list<BurstShape> shapes) {
  // Counted once per frame, so the ABAB pattern adds one sound and not four.
  ++p.stats.counts.sounds;
  bool first = true;
  for (const BurstShape& shape : shapes) {
    // No gap precedes the first burst: ABAB waits three times, 6 ticks in all, and a single click
    // not once.
    if (!first) waitTicks(p.pacer, kGapTicks);
    first = false;
    noiseBurst(p.host.tone, *p.host.clock, shape.lowestHz, shape.highestHz, shape.steps);
  }
}

}  // namespace

void playFrameSound(Player& p) {
  SequenceHeader h = p.header();
  switch (h.soundKind()) {
    case sound_kind::kTone:
      ++p.stats.counts.sounds;
      tone(p.host.tone, *p.host.clock, h.soundArg1(), h.soundArg2());
      return;
    case sound_kind::kClicksABAB:
      return clicks(p, {kBurstA, kBurstB, kBurstA, kBurstB});
    case sound_kind::kClicksAB:
      return clicks(p, {kBurstA, kBurstB});
    case sound_kind::kClickA:
      return clicks(p, {kBurstA});
    case sound_kind::kClickB:
      return clicks(p, {kBurstB});
    default:  // silence and every value without a sound
      return;
  }
}

}  // namespace projector
