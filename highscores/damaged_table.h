// A table that a save finds damaged (by another program or a hand edit since this copy of
// the game loaded it): its bytes are kept aside beside the file, under a name that says so,
// and the player is told in one line once the top-twenty screen has been left.
#pragma once

#include <sys/stat.h>

#include <string>

#include "state/game.h"

namespace dalvo {

// Copies the open file `fd`, from its start, to a new file beside `target` named
// "<name>.damaged" (or "<name>.damaged-2", ... when that is taken), with the permissions
// `mode` allows. Returns the new file's name, or "" when no copy could be made.
std::string KeepDamagedTable(Game& game, int fd, const std::string& target, mode_t mode);

// The line below the top-twenty screen: the key that left the screen is taken, and the next
// one stays for the menu, as the screen's own would have.
void TellOfDamagedTable(Game& game, const std::string& file_name, const std::string& kept);

}  // namespace dalvo
