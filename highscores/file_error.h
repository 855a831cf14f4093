// How a failure of the high-score file ends the program: one line that names the file,
// what failed and the error number, which is also the exit status.
#pragma once

#include <string_view>

#include "state/game.h"

namespace dalvo {

// A failed system call; `error` is its errno.
[[noreturn]] void HighScoreFileError(Game& game, std::string_view what, int error);
// A score line that holds no usable number.
[[noreturn]] void MalformedScoreError(Game& game, int entry, int line, std::string_view problem);

}  // namespace dalvo
