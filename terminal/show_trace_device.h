// A device for measuring the game from outside: it passes everything on to the device it
// wraps and records, in a file (or a pipe) named by the caller, every screen shown and every
// look for a key, so that a benchmark knows what the player saw and when the game waited.
// The records are those of show_trace_record.h.
#pragma once

#include <memory>
#include <string>

#include "console/device.h"

namespace dalvo {

inline constexpr const char* kShowTraceVariable = "DALVO_SHOW_TRACE";
// Set to a time of day, HH:MM:SS.hh, the traced game takes it for the time: the dice, seeded
// from it, are then the same in every run, with sound and without.
inline constexpr const char* kShowTraceTimeVariable = "DALVO_SHOW_TRACE_TIME";
// Set to a whole number N from 2 to 1000, the traced game's clock runs N times as fast: its
// delays (the title's 6 s, the dice's animation) pass in an Nth of the time, for the terminal
// tests that look at screens, not at how long they stay. Keys, the ESC key's wait and the
// score file's lock keep real time.
inline constexpr const char* kShowTraceSpeedVariable = "DALVO_SHOW_TRACE_SPEED";

// `inner` with its shows and key waits recorded to `path`. Opening a pipe waits until it
// has a reader. When the file cannot be opened, ends the program through `inner`.
std::unique_ptr<Device> TraceShows(std::unique_ptr<Device> inner, const std::string& path);

}  // namespace dalvo
