#pragma once
// Sound frames (kind 0x20): a tone or a pattern of click bursts.

namespace projector {

struct Player;

void playFrameSound(Player& p);

}  // namespace projector
