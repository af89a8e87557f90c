#pragma once
// Unpacking a loaded sequence image into its plain form, in place in the current bank.

namespace projector {

struct Projector;

void expandSequenceImage(Projector& p);

}  // namespace projector
