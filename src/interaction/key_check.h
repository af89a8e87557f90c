#pragma once
// The keyboard check run at fixed points, the key queue operations and the hot keys.

namespace projector {

struct Projector;

// True when the current play must end now.
bool checkKeys(Projector& p);
void popKey(Projector& p);
void clearKeyQueue(Projector& p);
void mirrorKeySettings(Projector& p);
void toggleAccelerator(Projector& p);
void holdMode(Projector& p);

}  // namespace projector
