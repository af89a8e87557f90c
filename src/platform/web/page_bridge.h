#pragma once
// The page's half of the web host, written in JavaScript (page_bridge.js): its clock, its
// frames, its keys, its canvas and its sound. The engine calls these only from inside host
// services, that is between engine operations.

#include <cstdint>

extern "C" {
// The show's real time in milliseconds: the page's monotonic clock less the time the tab was
// hidden, so that a hidden tab pauses the show.
double page_clock_ms();
// The page's monotonic clock, hidden time included: how long the engine has kept the page.
double page_wall_ms();
// Suspends the engine and gives the page back its event loop: until the next animation frame,
// or with `soon` set as soon as the page has handled what waits. Returns 1 when the page
// wants the run to end.
int page_yield(int soon);
// The visible page as 640 x rows colour indices and its 16 colours as RGB bytes.
void page_present(const uint8_t* indices, int rows, const uint8_t* rgb);
// The next key the page took: its KeyboardEvent code into `code` and the modifier bits as the
// result, or -1 when none waits.
int page_next_key(char* code, int size);
// Speaker samples for the page's sound output, at the rate the run was started with.
void page_audio(const int16_t* samples, int count);
// The sequence file now playing, and text the player writes to standard output.
void page_sequence(const char* name);
void page_console(const char* text, int length);
}
