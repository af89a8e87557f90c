#pragma once
// The interrupt, termination and hang-up signals, noted by one handler for both hosts and the
// front end. A run ends at its next wait when one has come (each host takes the pending signal
// in its waits), and the outputs are written whole after it, with the handler still in place,
// so that a second signal cannot cut them short. A handler that was installed before still
// hears every signal it heard.

namespace projector::stop_signals {

// Puts the noting handler in place over whatever handles the signals now, except over an
// ignored hang-up (nohup). True when this call put it there (false when it already was), so
// that the caller knows it may restore().
bool install();
// Puts back the handlers that install() found.
void restore();
// The first signal that came since the program started noting, 0 while none has.
int caught();
// A signal that came and that no wait has acted on yet, 0 when none; taking it clears it.
int takePending();
// "SIGTERM" for SIGTERM, and so on.
const char* name(int signal);
// What a run that a signal ends says on standard error ("terminated").
const char* endReason(int signal);

}  // namespace projector::stop_signals
