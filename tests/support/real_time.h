// The programs that the real-time tests start: the game, the probe and the speaker's clicker,
// as built with the tests. Only dalvo_real_time_tests, built from the *_real_time_test.cpp
// files, sees them, so a test that starts one from a file of the quick loop does not compile.
#pragma once

#include <chrono>

#if __has_include("built_programs.h")
#include "built_programs.h"
#else
#error \
    "a test that starts the game, a terminal or the speaker waits in real time: \
put it in a *_real_time_test.cpp file"
#endif

namespace dalvo::testing {

// How soon the game must act on a key or a signal that ends or leaves something: a tenth of
// a second, what a player notices, counted from the moment it reached the game. Built with
// the sanitizers, the game runs several times slower by design, and the limit with it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::milliseconds kAtOnce(300);
#else
inline constexpr std::chrono::milliseconds kAtOnce(100);
#endif

}  // namespace dalvo::testing
