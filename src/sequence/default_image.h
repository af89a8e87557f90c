#pragma once
#include "sequence/bank.h"
#include "sequence/sequence_header.h"

namespace projector {

// The image the program starts with: a complete header with the default values of the
// built-in sequence (its frame table and picture chain are emptied again at set-up).
void writeDefaultImage(Bank& bank);

// The empty sequence state written at set-up: no frames, an image chain that ends at once.
void writeEmptySequenceState(SequenceHeader header);

}  // namespace projector
