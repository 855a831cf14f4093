// The player's own directory for what the game keeps between runs (players a save had to
// keep aside, game records): $XDG_STATE_HOME/triple-dalvo, or ~/.local/state/triple-dalvo
// where XDG_STATE_HOME is unset or not an absolute path.
#pragma once

#include <string>

namespace dalvo {

struct StateDirectory {
  int fd = -1;          // open (O_PATH) on the directory itself; -1 where refused
  std::string path;     // where it is
  std::string problem;  // why it was refused ("" where fd is open)
};

// Finds the directory, made 0700 with its missing parents where there is none (unless
// `make` is false), and opens it without following a link in its last part. It is used only when it
// belongs to this user and nobody else may write it: otherwise another user could create, replace
// or remove what the game keeps there. The caller closes `fd`.
StateDirectory OpenStateDirectory(bool make = true);

}  // namespace dalvo
