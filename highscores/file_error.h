// How a failure of the high-score file ends the program: one line that names the file,
// what failed and the error number, which is also the exit status.
#pragma once

#include <string_view>

#include "state/game.h"

namespace dalvo {

// The exit status when a score line of the file holds no whole number from -32768 to
// 32767; every other failure of the file ends the program with the system's error number.
inline constexpr int kMalformedScoreError = 106;

// A failed system call; `error` is its errno.
[[noreturn]] void HighScoreFileError(Game& game, std::string_view what, int error);
// A score line that holds no usable number.
[[noreturn]] void MalformedScoreError(Game& game, int entry, int line, std::string_view problem);

}  // namespace dalvo
