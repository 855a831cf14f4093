// The player's own directory for what the game keeps between runs, apart from the score
// table: $XDG_STATE_HOME/triple-dalvo, or ~/.local/state/triple-dalvo where that is not set.
#pragma once

#include <string>

namespace dalvo {

// The directory's path, made (mode 0700, its missing parents too) where it is missing.
// Empty, with `why` said, where it cannot be had safely: no home directory, a directory
// that cannot be made, a link, a directory another user owns or may write to.
std::string PlayerStateDirectory(std::string* why = nullptr);

}  // namespace dalvo
