// The programs that the real-time tests start: the game, the probe and the speaker's clicker,
// as built with the tests. Only dalvo_real_time_tests, built from the *_real_time_test.cpp
// files, sees them, so a test that starts one from a file of the quick loop does not compile.
#pragma once

#if __has_include("built_programs.h")
#include "built_programs.h"
#else
#error \
    "a test that starts the game, a terminal or the speaker waits in real time: \
put it in a *_real_time_test.cpp file"
#endif
