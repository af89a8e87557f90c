#pragma once
// The interrupt, termination and hang-up signals, noted for the rest of the program's life.
// A run ends at its next wait when one has come, and the outputs are written whole after it,
// with these handlers still in place, so that a second signal cannot cut them short. A handler
// that was installed before (the desktop host's) still hears every signal it heard.

namespace projector::stop_signals {

// Puts the noting handlers in place over whatever handles the signals now.
void install();
// The first signal that came since install(), 0 while none has.
int caught();
// "SIGTERM" for SIGTERM, and so on.
const char* name(int signal);
// What a run that a signal ends says on standard error ("terminated").
const char* endReason(int signal);

}  // namespace projector::stop_signals
